#pragma once

// The permission set as resolved from the manifests and capabilities in
// src/bridge/acl/ when the program is built. Plain constant data; the
// permission check (permission_set.h) compiles its patterns at start.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace corvane::bridge::acl {

// Stands for the service host (with ":port" when one is set) in remote URL
// patterns; filled in from the settings when the permission set is built.
inline constexpr std::string_view kServicePlaceholder = "{service}";

struct GrantEntry {
  bool local = false;            // true: pages of the local origin
  std::string_view url_pattern;  // remote entries: URL Pattern text (with the placeholder)
  std::span<const std::string_view> windows;   // window label patterns
  std::span<const std::string_view> webviews;  // web-view label patterns
  std::optional<std::uint32_t> scope;          // number in `command_scopes`
};

struct CommandGrants {
  std::string_view command;  // full name as the page sends it
  std::span<const GrantEntry> entries;
};

// Allow and deny lists as JSON array texts; empty when absent.
struct Scope {
  std::string_view allow_json;
  std::string_view deny_json;
};

struct NumberedScope {
  std::uint32_t number;
  Scope scope;
};

struct GroupScope {
  std::string_view group;
  Scope scope;
};

struct Manifest {
  std::string_view key;
  std::string_view json;  // the manifest file as written, minified
};

struct ResolvedAcl {
  std::span<const CommandGrants> allowed;  // sorted by command name
  std::span<const CommandGrants> denied;   // sorted by command name
  std::span<const NumberedScope> command_scopes;
  std::span<const GroupScope> global_scopes;
  bool check_own_commands = false;
  std::span<const Manifest> manifests;
};

// The tables generated from src/bridge/acl/ at build time.
const ResolvedAcl& resolved_acl();

}  // namespace corvane::bridge::acl
