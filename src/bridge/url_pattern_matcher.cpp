// The permission set's remote URL patterns, on the shell's URL Pattern library.

#include <memory>

#include "bridge/permission_set.h"
#include "url/url_pattern_widen.h"

namespace corvane::bridge {

Result<UrlMatcher> compile_widened_url_pattern(std::string_view pattern) {
  auto compiled = url::compile_widened_pattern(pattern);
  if (!compiled) {
    return Failure{compiled.error()};
  }
  auto shared = std::make_shared<const url::UrlPattern>(std::move(compiled).value());
  return UrlMatcher([shared](std::string_view address) {
    // An address the matcher cannot process does not match.
    const auto matched = shared->test(url::UrlPatternInput(std::string(address)));
    return matched.ok() && matched.value();
  });
}

}  // namespace corvane::bridge
