#pragma once

// The component-by-component form of a URL pattern (or of an address to
// match): each member is absent or a text. A pattern built from it treats an
// absent component as "*" unless the base URL supplies it.

#include <optional>
#include <string>

#include "common/result.h"

namespace corvane::url {

struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;

  friend bool operator==(const UrlPatternInit&, const UrlPatternInit&) = default;
};

namespace pattern {

// Pattern: members are pattern strings, kept as written (base URL parts are
// escaped). Url: members are address parts, canonicalised.
enum class InitType { Pattern, Url };

// Fills members from the base URL where the init leaves them open, strips the
// ':' '?' '#' separators and resolves a relative pathname. `defaults` gives
// each member's value before that (absent members stay absent).
Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults);

}  // namespace pattern
}  // namespace corvane::url
