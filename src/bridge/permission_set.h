#pragma once

// The permission set: which page, in which window, may call which command.
// Built once at start from the tables resolved at build time (acl_tables.h)
// and read-only afterwards; not locked itself (the bridge holds the lock).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/acl_tables.h"
#include "bridge/origin.h"
#include "common/result.h"

namespace corvane::bridge {

// Tells whether a page address matches one compiled remote URL pattern.
using UrlMatcher = std::function<bool(std::string_view address)>;
// Compiles a URL Pattern constructor string with the permission set's
// widening rule (missing or empty search and hash, and a missing, empty or
// "/" pathname, become "*").
using UrlPatternCompiler = std::function<Result<UrlMatcher>(std::string_view pattern)>;

// The compiler backed by the shell's URL Pattern library.
Result<UrlMatcher> compile_widened_url_pattern(std::string_view pattern);

struct Grant {
  bool local = false;
  std::string url_pattern;  // remote grants: the pattern text, service host filled in
  UrlMatcher matches_url;   // remote grants
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::optional<std::uint32_t> scope;

  bool matches(const Origin& origin) const;
};

struct ScopeLists {
  std::string allow_json;  // empty when absent
  std::string deny_json;
};

class PermissionSet {
 public:
  struct Options {
    Options(std::string authority)  // NOLINT(google-explicit-constructor)
        : service_authority(std::move(authority)) {}
    // The service host, with ":port" when the service uses a non-default port.
    std::string service_authority;
    std::string local_base = std::string(kLocalOriginBase);
    // Schemes that registered features declared as their own.
    std::vector<std::string> feature_schemes;
  };
  using Table = std::map<std::string, std::vector<Grant>, std::less<>>;

  // Fails only on pattern texts that do not compile (never with the built-in data).
  static Result<PermissionSet> build(const acl::ResolvedAcl& acl, Options options,
                                     const UrlPatternCompiler& compile = compile_widened_url_pattern);

  Origin classify_origin(std::string_view address) const;

  // Whether a call of `command` from `origin` is tested at all. The channel
  // fetch command (see bridge.h) is exempted by the bridge itself.
  bool check_applies(std::string_view command, const Origin& origin) const;

  // The grant entries that let the call through, in table order; nothing
  // when the call is refused.
  std::optional<std::vector<const Grant*>> check(std::string_view command,
                                                 std::string_view window_label,
                                                 std::string_view webview_label,
                                                 const Origin& origin) const;

  bool check_own_commands() const { return check_own_commands_; }
  const Table& allowed() const { return allowed_; }
  const Table& denied() const { return denied_; }
  const std::map<std::uint32_t, ScopeLists>& command_scopes() const { return command_scopes_; }
  const std::map<std::string, ScopeLists, std::less<>>& global_scopes() const {
    return global_scopes_;
  }
  const std::vector<acl::Manifest>& manifests() const { return manifests_; }

 private:
  explicit PermissionSet(Options options) : options_(std::move(options)) {}

  Options options_;
  Table allowed_;
  Table denied_;
  std::map<std::uint32_t, ScopeLists> command_scopes_;
  std::map<std::string, ScopeLists, std::less<>> global_scopes_;
  bool check_own_commands_ = false;
  std::vector<acl::Manifest> manifests_;
};

}  // namespace corvane::bridge
