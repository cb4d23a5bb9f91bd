#include "url/url_pattern_widen.h"

#include "url/pattern_constructor_string.h"

namespace corvane::url {

UrlPatternInit widen_pattern_init(UrlPatternInit init) {
  // "Missing" is decided on the parsed components, not on the text: in
  // "https://host?q" the shorthand itself supplies the pathname "/".
  if (!init.search || init.search->empty()) init.search = "*";
  if (!init.hash || init.hash->empty()) init.hash = "*";
  if (!init.pathname || init.pathname->empty() || *init.pathname == "/") init.pathname = "*";
  return init;
}

Result<UrlPattern> compile_widened_pattern(std::string_view constructor_string) {
  auto init = pattern::parse_constructor_string(constructor_string);
  if (!init) return fail(init.error());
  // The string form needs a protocol when no base URL is given; the
  // component form would silently treat a missing one as "*".
  if (!init.value().protocol) return fail("a relative pattern needs a base URL");
  return UrlPattern::create(widen_pattern_init(std::move(init).value()));
}

}  // namespace corvane::url
