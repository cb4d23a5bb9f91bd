#pragma once

// URL patterns (the WHATWG URL Pattern standard): a pattern for each
// component of an address, written as one string
// ("https://*.example.com/books/:id") or component by component, compiled to
// regular expressions and matched against addresses.
//
// Nothing here throws: a malformed pattern is a failed Result, an address
// that cannot be parsed simply does not match. Patterns are immutable and can
// be shared between threads.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.h"
#include "url/pattern_component.h"
#include "url/url.h"
#include "url/url_pattern_init.h"

namespace corvane::url {

struct UrlPatternOptions {
  bool ignore_case = false;
};

// A pattern or an address: one string, or component by component.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternComponentResult {
  std::string input;
  // Group name and matched text, in the order the groups appear; nullopt
  // for an optional group that did not take part.
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternResult {
  std::vector<UrlPatternInput> inputs;  // the input, then the base URL if one was given
  UrlPatternComponentResult protocol;
  UrlPatternComponentResult username;
  UrlPatternComponentResult password;
  UrlPatternComponentResult hostname;
  UrlPatternComponentResult port;
  UrlPatternComponentResult pathname;
  UrlPatternComponentResult search;
  UrlPatternComponentResult hash;
};

class UrlPattern {
 public:
  // From a constructor string with an optional base URL (needed when the
  // string is relative), or from components (then `base_url` must be absent:
  // the init carries its own base_url).
  static Result<UrlPattern> create(const UrlPatternInput& input,
                                   const std::optional<std::string>& base_url = std::nullopt,
                                   const UrlPatternOptions& options = {});

  // The match result, or nullopt when the input does not match or is not a
  // valid address. Fails when components are given together with a separate
  // base URL, or when a custom expression exhausts the matcher's limits.
  Result<std::optional<UrlPatternResult>> exec(
      const UrlPatternInput& input, const std::optional<std::string>& base_url = std::nullopt) const;
  Result<bool> test(const UrlPatternInput& input,
                    const std::optional<std::string>& base_url = std::nullopt) const;

  // Matching an already parsed address.
  Result<std::optional<UrlPatternResult>> exec(const Url& url) const;
  Result<bool> test(const Url& url) const;

  // The normalised pattern string of each component.
  const std::string& protocol() const { return protocol_.pattern_string; }
  const std::string& username() const { return username_.pattern_string; }
  const std::string& password() const { return password_.pattern_string; }
  const std::string& hostname() const { return hostname_.pattern_string; }
  const std::string& port() const { return port_.pattern_string; }
  const std::string& pathname() const { return pathname_.pattern_string; }
  const std::string& search() const { return search_.pattern_string; }
  const std::string& hash() const { return hash_.pattern_string; }

  // True when any component uses a custom regular expression group.
  bool has_regexp_groups() const;

 private:
  struct Components;
  explicit UrlPattern(Components components);

  struct ComponentInputs {
    std::string protocol, username, password, hostname, port, pathname, search, hash;
  };
  static ComponentInputs components_of(const Url& url);
  Result<std::optional<UrlPatternResult>> match(const ComponentInputs& values,
                                                std::vector<UrlPatternInput> inputs) const;

  pattern::Component protocol_;
  pattern::Component username_;
  pattern::Component password_;
  pattern::Component hostname_;
  pattern::Component port_;
  pattern::Component pathname_;
  pattern::Component search_;
  pattern::Component hash_;
};

}  // namespace corvane::url
