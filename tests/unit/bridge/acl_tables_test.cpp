// The permission tables as resolved at build time from src/bridge/acl/.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bridge/acl_tables.h"

namespace corvane::bridge::acl {
namespace {

// Builds full command keys, for example "plugin:app|" + "name" gives "plugin:app|name".
std::vector<std::string> prefixed(const std::string& prefix, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) out.push_back(prefix + name);
  return out;
}

// Commands granted to both local and remote service pages: the four unprefixed download commands
// plus sixteen notification commands, 20 in all.
std::set<std::string> service_commands() {
  std::set<std::string> keys = {"get_download_dir", "pick_download_dir", "reset_download_dir",
                                "save_download"};
  for (const auto& name : prefixed(
           "plugin:notification|",
           {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
            "get_active", "get_pending", "is_permission_granted", "list_channels", "notify",
            "permission_state", "register_action_types", "register_listener", "remove_active",
            "request_permission", "show"})) {
    keys.insert(name);
  }
  return keys;
}

// Commands granted only to local pages: 8 app, 4 event, 5 image, 22 menu, 8 path, 1 resources, 12
// tray, 4 webview and 28 window, 92 in all. Together with the 20 service commands this gives the
// 112 rows expected below.
std::set<std::string> local_commands() {
  std::vector<std::vector<std::string>> groups = {
      prefixed("plugin:app|", {"bundle_type", "identifier", "name", "register_listener",
                               "remove_listener", "supports_multiple_windows", "version",
                               "platform_version"}),
      prefixed("plugin:event|", {"emit", "emit_to", "listen", "unlisten"}),
      prefixed("plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"}),
      prefixed("plugin:menu|",
               {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items",
                "new", "popup", "prepend", "remove", "remove_at", "set_accelerator",
                "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
                "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}),
      prefixed("plugin:path|", {"basename", "dirname", "extname", "is_absolute", "join",
                                "normalize", "resolve", "resolve_directory"}),
      prefixed("plugin:resources|", {"close"}),
      prefixed("plugin:tray|",
               {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}),
      prefixed("plugin:webview|", {"get_all_webviews", "internal_toggle_devtools",
                                   "webview_position", "webview_size"}),
      prefixed("plugin:window|",
               {"activity_name", "available_monitors", "current_monitor", "cursor_position",
                "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
                "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
                "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
                "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                "outer_position", "outer_size", "primary_monitor", "scale_factor",
                "scene_identifier", "theme", "title"}),
  };
  std::set<std::string> keys;
  // A set, so a name listed in two groups would count once and the comparison with the table would
  // fail.
  for (const auto& group : groups) keys.insert(group.begin(), group.end());
  return keys;
}

TEST(AclTables, AllowedTableHoldsExactlyTheGrantedCommands) {
  const ResolvedAcl& acl = resolved_acl();
  std::set<std::string> keys;
  for (const CommandGrants& row : acl.allowed) keys.insert(std::string(row.command));
  // The row count and the distinct-key count differ only when some command has two rows.
  EXPECT_EQ(acl.allowed.size(), 112U);
  EXPECT_EQ(keys.size(), 112U) << "a key appears twice";

  std::set<std::string> expected = service_commands();
  const std::set<std::string> local = local_commands();
  expected.insert(local.begin(), local.end());
  // Set equality catches both a granted command missing from the table and an extra one present in
  // it.
  EXPECT_EQ(keys, expected);
}

// Every entry is limited to the `main` window, with no webview restriction and no scope. Service
// commands carry three entries in a fixed order: local, then the bare service host, then the host
// with any path. Every other command carries a single local entry with an empty pattern.
TEST(AclTables, ServiceCommandsHaveLocalThenBothRemotePatterns) {
  const std::set<std::string> service = service_commands();
  for (const CommandGrants& row : resolved_acl().allowed) {
    SCOPED_TRACE(std::string(row.command));
    for (const GrantEntry& entry : row.entries) {
      ASSERT_EQ(entry.windows.size(), 1U);
      EXPECT_EQ(entry.windows[0], "main");
      EXPECT_TRUE(entry.webviews.empty());
      EXPECT_FALSE(entry.scope.has_value());
    }
    if (service.count(std::string(row.command)) != 0) {
      ASSERT_EQ(row.entries.size(), 3U);
      EXPECT_TRUE(row.entries[0].local);
      EXPECT_FALSE(row.entries[1].local);
      EXPECT_EQ(row.entries[1].url_pattern, "https://{service}");
      EXPECT_FALSE(row.entries[2].local);
      EXPECT_EQ(row.entries[2].url_pattern, "https://{service}/*");
    } else {
      ASSERT_EQ(row.entries.size(), 1U);
      EXPECT_TRUE(row.entries[0].local);
      EXPECT_TRUE(row.entries[0].url_pattern.empty());
    }
  }
}

TEST(AclTables, NoPageMayReachDialogsOpenerDeepLinksOrLog) {
  for (const CommandGrants& row : resolved_acl().allowed) {
    const std::string_view name = row.command;
    // A prefix test covers every command of these groups, including any added to them later.
    for (const std::string_view group :
         {"plugin:dialog|", "plugin:opener|", "plugin:deep-link|", "plugin:log|"}) {
      EXPECT_FALSE(name.starts_with(group)) << name;
    }
  }
}

TEST(AclTables, CoreCommandsOutsideTheDefaultListsAreAbsent) {
  std::set<std::string> keys;
  for (const CommandGrants& row : resolved_acl().allowed) keys.insert(std::string(row.command));
  // Core commands left out of the default lists must not slip into the table.
  for (const char* name : {"plugin:window|set_title", "plugin:webview|print",
                           "plugin:window|start_dragging", "plugin:app|app_hide"}) {
    EXPECT_EQ(keys.count(name), 0U) << name;
  }
}

// Nothing is denied and no command-level scope exists. Own commands still go through the
// permission check.
TEST(AclTables, DeniedAndScopeTablesAreEmptyAndOwnCommandsAreChecked) {
  const ResolvedAcl& acl = resolved_acl();
  EXPECT_TRUE(acl.denied.empty());
  EXPECT_TRUE(acl.command_scopes.empty());
  // The opener's URL scope belongs to a permission no capability grants.
  EXPECT_TRUE(acl.global_scopes.empty());
  EXPECT_TRUE(acl.check_own_commands);
}

TEST(AclTables, SixteenManifestsAreCarriedAlong) {
  const ResolvedAcl& acl = resolved_acl();
  std::set<std::string> keys;
  for (const Manifest& manifest : acl.manifests) {
    keys.insert(std::string(manifest.key));
    // Each manifest's text must start as a JSON object; only the first character is checked.
    EXPECT_EQ(manifest.json.front(), '{');
  }
  // Sixteen keys: the app's own ACL, core and its nine `core:` groups, and the five plugin groups.
  EXPECT_EQ(keys, (std::set<std::string>{"__app-acl__", "core", "core:app", "core:event",
                                         "core:image", "core:menu", "core:path", "core:resources",
                                         "core:tray", "core:webview", "core:window", "deep-link",
                                         "dialog", "log", "notification", "opener"}));
}

}  // namespace
}  // namespace corvane::bridge::acl
