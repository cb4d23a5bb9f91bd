/*
 * Builds the read-only permission tables from the resolved ACL and answers whether a call may go
 * through. build turns the allowed and denied rows into maps from command to Grant lists,
 * compiling each remote URL pattern once with the service authority filled in, and copies the
 * scope lists and manifests. check consults the denials first, then the allowed grants, matching
 * the origin and the window or webview labels.
 */
#include "bridge/permission_set.h"

#include <algorithm>

#include "bridge/label_pattern.h"

namespace corvane::bridge {
namespace {

std::string fill_service(std::string_view pattern, std::string_view authority) {
  std::string text(pattern);
  // The search resumes after the inserted authority, so a placeholder inside the authority itself
  // is not expanded again.
  for (auto at = text.find(acl::kServicePlaceholder); at != std::string::npos;
       at = text.find(acl::kServicePlaceholder, at + authority.size())) {
    text.replace(at, acl::kServicePlaceholder.size(), authority);
  }
  return text;
}

// An empty pattern list matches no label.
bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [label](const std::string& pattern) { return label_matches(pattern, label); });
}

Result<PermissionSet::Table> build_table(std::span<const acl::CommandGrants> rows,
                                         std::string_view authority,
                                         const UrlPatternCompiler& compile) {
  PermissionSet::Table table;
  for (const acl::CommandGrants& row : rows) {
    // operator[] creates the key even for a row without entries, so such a command has a table
    // entry but no grant.
    std::vector<Grant>& grants = table[std::string(row.command)];
    for (const acl::GrantEntry& entry : row.entries) {
      Grant grant;
      grant.local = entry.local;
      grant.windows.assign(entry.windows.begin(), entry.windows.end());
      grant.webviews.assign(entry.webviews.begin(), entry.webviews.end());
      grant.scope = entry.scope;
      // Local grants compile nothing and leave matches_url empty.
      if (!entry.local) {
        grant.url_pattern = fill_service(entry.url_pattern, authority);
        auto matcher = compile(grant.url_pattern);
        // The first pattern that fails to compile aborts the whole table.
        if (!matcher) {
          return fail("URL pattern \"" + grant.url_pattern + "\" of " + std::string(row.command) +
                      ": " + matcher.error());
        }
        grant.matches_url = std::move(matcher).value();
      }
      grants.push_back(std::move(grant));
    }
  }
  return table;
}

// The entries of `table` for `command` that match the origin; nullptr when there is no key.
const std::vector<Grant>* lookup(const PermissionSet::Table& table, std::string_view command) {
  const auto it = table.find(command);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

bool Grant::matches(const Origin& origin) const {
  if (local) {
    return origin.is_local();
  }
  // A grant only ever matches one kind of origin: local grants match local pages, and remote
  // grants match remote pages whose address fits the pattern.
  return !origin.is_local() && matches_url && matches_url(origin.address);
}

Result<PermissionSet> PermissionSet::build(const acl::ResolvedAcl& acl, Options options,
                                           const UrlPatternCompiler& compile) {
  PermissionSet set(std::move(options));
  auto allowed = build_table(acl.allowed, set.options_.service_authority, compile);
  if (!allowed) {
    return Failure{allowed.error()};
  }
  auto denied = build_table(acl.denied, set.options_.service_authority, compile);
  if (!denied) {
    return Failure{denied.error()};
  }
  set.allowed_ = std::move(allowed).value();
  set.denied_ = std::move(denied).value();
  for (const acl::NumberedScope& scope : acl.command_scopes) {
    // A later scope with the same number replaces an earlier one.
    set.command_scopes_[scope.number] = {std::string(scope.scope.allow_json),
                                         std::string(scope.scope.deny_json)};
  }
  for (const acl::GroupScope& scope : acl.global_scopes) {
    set.global_scopes_[std::string(scope.group)] = {std::string(scope.scope.allow_json),
                                                    std::string(scope.scope.deny_json)};
  }
  set.check_own_commands_ = acl.check_own_commands;
  set.manifests_.assign(acl.manifests.begin(), acl.manifests.end());
  return set;
}

Origin PermissionSet::classify_origin(std::string_view address) const {
  return bridge::classify_origin(address, options_.local_base, options_.feature_schemes);
}

bool PermissionSet::check_applies(std::string_view command, const Origin& origin) const {
  // A "plugin:..." command is always tested, and any command from a remote page is tested; a local
  // page's own commands are tested only when check_own_commands_ is set.
  return command.starts_with("plugin:") || !origin.is_local() || check_own_commands_;
}

std::optional<std::vector<const Grant*>> PermissionSet::check(std::string_view command,
                                                              std::string_view window_label,
                                                              std::string_view webview_label,
                                                              const Origin& origin) const {
  // Denials win and ignore the labels: one that matches the origin refuses the call, whatever
  // window or webview it comes from.
  if (const auto* denials = lookup(denied_, command)) {
    for (const Grant& grant : *denials) {
      if (grant.matches(origin)) {
        return std::nullopt;
      }
    }
  }
  const auto* grants = lookup(allowed_, command);
  if (grants == nullptr) {
    return std::nullopt;
  }
  std::vector<const Grant*> kept;
  for (const Grant& grant : *grants) {
    if (!grant.matches(origin)) {
      continue;
    }
    // A grant needs the origin and at least one webview or window label pattern to match; the
    // returned pointers stay valid as long as the set does.
    if (any_label_matches(grant.webviews, webview_label) ||
        any_label_matches(grant.windows, window_label)) {
      kept.push_back(&grant);
    }
  }
  if (kept.empty()) {
    return std::nullopt;
  }
  return kept;
}

}  // namespace corvane::bridge
