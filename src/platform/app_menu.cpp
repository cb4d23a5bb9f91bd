#include "platform/app_menu.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/app_menu_actions.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {
namespace {

// Cut, copy, paste and select all: the web view and GTK's text widgets bind
// these keys themselves. Application accelerators would take the keys before
// the focused widget sees them, so these stay the widget's, and a page gets to
// handle (or cancel) them first, as in a browser. The web view binds no undo
// or redo keys, so those remain application accelerators.
bool bound_by_focused_widget(settings::MenuAction action) {
  using settings::MenuAction;
  return action == MenuAction::Cut || action == MenuAction::Copy || action == MenuAction::Paste ||
         action == MenuAction::SelectAll;
}

// Each run of items between separators is one section: GTK draws the lines
// between sections.
GObjectPtr<GMenu> build_submenu(const settings::Submenu& submenu) {
  auto menu = GObjectPtr<GMenu>::adopt(g_menu_new());
  auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
  const auto flush = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
    section = GObjectPtr<GMenu>::adopt(g_menu_new());
  };
  for (const settings::MenuItem& item : submenu.items) {
    if (item.is_separator()) {
      flush();
      continue;
    }
    const std::string action = "app." + std::string(settings::menu_action_name(*item.action));
    auto entry = GObjectPtr<GMenuItem>::adopt(
        g_menu_item_new(settings::mnemonic_label(item.label).c_str(), action.c_str()));
    // Shortcuts left to the focused widget are no accelerators of ours, so the
    // menu names them itself.
    if (bound_by_focused_widget(*item.action) && !item.shortcuts.empty()) {
      g_menu_item_set_attribute(entry.get(), "accel", "s", settings::accelerator_text(item.shortcuts.front()).c_str());
    }
    g_menu_append_item(section.get(), entry.get());
  }
  flush();
  return menu;
}

GtkWidget* menu_bar_of(GtkWidget* window) {
  for (GtkWidget* child = gtk_widget_get_first_child(window); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER_MENU_BAR(child)) return child;
  }
  return nullptr;
}

// The window's default size is the size of its content, the page; the menu
// bar sits above it and adds to the height instead of taking from the page.
// Runs once, when the window is realised (its size is set, not yet shown).
void grow_by_menu_bar(GtkWidget* widget, gpointer) {
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&grow_by_menu_bar), nullptr);
  GtkWidget* menu_bar = menu_bar_of(widget);
  int width = 0;
  int height = 0;
  gtk_window_get_default_size(GTK_WINDOW(widget), &width, &height);
  if (menu_bar == nullptr || height <= 0) return;
  int natural = 0;
  gtk_widget_measure(menu_bar, GTK_ORIENTATION_VERTICAL, width, nullptr, &natural, nullptr, nullptr);
  gtk_window_set_default_size(GTK_WINDOW(widget), width, height + natural);
}

// GTK 4 application windows hide the menu bar unless asked to show it.
void show_menu_bar_in(GtkApplication*, GtkWindow* window, gpointer) {
  if (!GTK_IS_APPLICATION_WINDOW(window)) return;
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);
  g_signal_connect(window, "realize", G_CALLBACK(grow_by_menu_bar), nullptr);
}

}  // namespace

GObjectPtr<GMenu> build_menu_bar(const settings::MenuBar& bar) {
  auto menu_bar = GObjectPtr<GMenu>::adopt(g_menu_new());
  for (const settings::Submenu& submenu : bar.submenus) {
    GObjectPtr<GMenu> items = build_submenu(submenu);
    auto entry = GObjectPtr<GMenuItem>::adopt(g_menu_item_new_submenu(
        settings::mnemonic_label(submenu.title).c_str(), G_MENU_MODEL(items.get())));
    if (!submenu.id.empty()) {
      g_menu_item_set_attribute(entry.get(), kSubmenuIdAttribute, "s", submenu.id.c_str());
    }
    g_menu_append_item(menu_bar.get(), entry.get());
  }
  return menu_bar;
}

GMenuModel* find_submenu(GMenuModel* bar, std::string_view id) {
  const int count = g_menu_model_get_n_items(bar);
  for (int i = 0; i < count; ++i) {
    g_autofree char* item_id = nullptr;
    if (!g_menu_model_get_item_attribute(bar, i, kSubmenuIdAttribute, "s", &item_id)) continue;
    if (id == item_id) return g_menu_model_get_item_link(bar, i, G_MENU_LINK_SUBMENU);
  }
  return nullptr;
}

Result<void> install_app_menu(GtkApplication* app, const settings::MenuBar& bar, AboutInfo about) {
  if (app == nullptr) return fail("no application to install the menu in");
  add_app_menu_actions(app, std::move(about));

  // One accelerator list per action: "Close Window" appears twice with one shortcut.
  std::vector<std::pair<std::string, std::vector<std::string>>> accels;
  for (const settings::Submenu& submenu : bar.submenus) {
    for (const settings::MenuItem& item : submenu.items) {
      if (item.is_separator() || item.shortcuts.empty() || bound_by_focused_widget(*item.action)) continue;
      const std::string action = "app." + std::string(settings::menu_action_name(*item.action));
      auto found = std::find_if(accels.begin(), accels.end(), [&](const auto& entry) { return entry.first == action; });
      if (found == accels.end()) found = accels.insert(accels.end(), {action, {}});
      for (const settings::Shortcut& shortcut : item.shortcuts) {
        std::string text = settings::accelerator_text(shortcut);
        if (std::find(found->second.begin(), found->second.end(), text) == found->second.end()) {
          found->second.push_back(std::move(text));
        }
      }
    }
  }
  for (const auto& [action, texts] : accels) {
    std::vector<const char*> list;
    for (const std::string& text : texts) {
      guint key = 0;
      GdkModifierType modifiers{};
      if (!gtk_accelerator_parse(text.c_str(), &key, &modifiers)) {
        return fail("menu shortcut \"" + text + "\" is not a valid accelerator");
      }
      list.push_back(text.c_str());
    }
    list.push_back(nullptr);
    gtk_application_set_accels_for_action(app, action.c_str(), list.data());
  }

  GObjectPtr<GMenu> menu_bar = build_menu_bar(bar);
  gtk_application_set_menubar(app, G_MENU_MODEL(menu_bar.get()));
  g_signal_connect(app, "window-added", G_CALLBACK(show_menu_bar_in), nullptr);
  for (const auto& [id, key] : {std::pair{settings::kWindowSubmenuId, kWindowMenuKey},
                                std::pair{settings::kHelpSubmenuId, kHelpMenuKey}}) {
    if (GMenuModel* submenu = find_submenu(G_MENU_MODEL(menu_bar.get()), id)) {
      g_object_set_data_full(G_OBJECT(app), key, submenu, g_object_unref);
    }
  }
  return {};
}

}  // namespace corvane::platform
