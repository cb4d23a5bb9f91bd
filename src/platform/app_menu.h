#pragma once

// The default application menu on GTK: a GMenu menu bar built from the menu
// model, whose items activate "app.<action>" actions of the application, with
// the model's shortcuts as the application's accelerators (cut, copy, paste
// and select all excepted: the focused widget binds those keys itself).
//
// Main thread only.

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/gobject_ptr.h"
#include "settings/app_menu_model.h"

namespace corvane::platform {

// What the About panel shows: the package name and version, nothing more.
struct AboutInfo {
  std::string name;
  std::string version;
};

// Menu attribute holding a submenu's fixed internal identifier.
inline constexpr const char* kSubmenuIdAttribute = "x-corvane-id";

// Keys under which the application keeps the "Window" and "Help" submenus
// (g_object_get_data on the GtkApplication). GTK has no system window or help
// menu to hand them to; code that adds entries later finds them here.
inline constexpr const char* kWindowMenuKey = "corvane-window-menu";
inline constexpr const char* kHelpMenuKey = "corvane-help-menu";

// The menu bar for `bar`. Separators become section breaks;
// labels take GTK's "_" mnemonics.
GObjectPtr<GMenu> build_menu_bar(const settings::MenuBar& bar);

// The submenu of `bar` carrying `id`, new reference, or nullptr.
GMenuModel* find_submenu(GMenuModel* bar, std::string_view id);

// Adds the menu's actions and accelerators to `app`, makes the menu its menu
// bar and keeps the "Window" and "Help" submenus under the keys above (a
// submenu not found is skipped). Every application window added from then on
// shows the menu bar. Call once, after the application's "startup" and before
// its first window.
Result<void> install_app_menu(GtkApplication* app, const settings::MenuBar& bar, AboutInfo about);

}  // namespace corvane::platform
