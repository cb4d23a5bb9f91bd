/*
 * Turns page menu trees into GMenu models, shown either as the application's menu bar or as a
 * pop-up over the web view. build walks a MenuNode tree and starts a new section at each
 * Separator. Predefined items get the default menu's app actions, and every other leaf gets a
 * fresh GSimpleAction whose name goes into an Actions record. Each shown menu owns one such
 * record. Replacing menu_bar_actions_ or popup_actions_ destroys the previous record, which
 * removes its actions and shortcuts.
 */
#include "platform/gtk_menu_presenter.h"

#include <algorithm>
#include <cctype>

#include "common/names.h"
#include "settings/app_menu_model.h"

namespace corvane::platform {

using core_groups::MenuKind;
using core_groups::MenuNode;

// Its destructor removes each recorded action by name and gives "app.<name>" an accelerator list
// holding only the terminating null, so neither the action nor its shortcut outlives the record.
struct GtkMenuPresenter::Actions {
  GtkApplication* application;
  std::string prefix;  // "page-menu-<n>-"
  std::vector<std::string> names;
  ~Actions() {
    for (const std::string& name : names) {
      g_action_map_remove_action(G_ACTION_MAP(application), name.c_str());
      const std::string detailed = "app." + name;
      const char* none[] = {nullptr};
      gtk_application_set_accels_for_action(application, detailed.c_str(), none);
    }
  }
};

namespace {

// Bumped before each Actions record is made, so the first prefix is "page-menu-1-". It is
// file-local and never reset, so prefixes of successive menus stay distinct while older actions
// are still registered.
unsigned next_menu_number = 0;

// Closure data for one activate handler. The weak reference makes a pick on a node whose tree was
// since dropped do nothing.
struct Activation {
  std::weak_ptr<MenuNode> item;
  GtkMenuPresenter::Activated* activated;
};

// The default menu's action for a predefined item, or empty (a separator).
std::string predefined_action(std::string_view item) {
  using settings::MenuAction;
  static const std::pair<std::string_view, MenuAction> kActions[] = {
      {"About", MenuAction::About},       {"Hide", MenuAction::Hide},
      {"Quit", MenuAction::Quit},         {"CloseWindow", MenuAction::CloseWindow},
      {"Undo", MenuAction::Undo},         {"Redo", MenuAction::Redo},
      {"Cut", MenuAction::Cut},           {"Copy", MenuAction::Copy},
      {"Paste", MenuAction::Paste},       {"SelectAll", MenuAction::SelectAll},
      {"Fullscreen", MenuAction::ToggleFullScreen}, {"Minimize", MenuAction::Minimize},
      {"Maximize", MenuAction::Zoom}};
  for (const auto& [name, action] : kActions) {
    if (name == item) return "app." + std::string(settings::menu_action_name(action));
  }
  return {};
}

// A predefined item with empty text shows its predefined name, so an item with predefined "Copy"
// reads "Copy". Any other item shows its text, even when that text is empty.
std::string display_text(const MenuNode& item) {
  if (!item.text.empty() || item.kind() != MenuKind::Predefined) return item.text;
  return item.predefined;
}

// Images as icons: GdkTexture is a GIcon.
GIcon* icon_of(const core_groups::Image& image) {
  // Stride is four bytes per pixel times the width. The texture keeps its own reference to the
  // bytes, so ours is dropped at once, and the caller owns the returned icon's reference.
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkTexture* texture = gdk_memory_texture_new(static_cast<int>(image.width),
                                               static_cast<int>(image.height),
                                               GDK_MEMORY_R8G8B8A8, bytes, image.width * 4);
  g_bytes_unref(bytes);
  return G_ICON(texture);
}

}  // namespace

// Every '+'-separated part but the last is a modifier, matched without regard to case; the last is
// the key, lowercased only when it is one character. "CmdOrCtrl+Shift+S" gives
// "<Control><Shift>s", and "Alt+F4" gives "<Alt>F4".
std::string gtk_accelerator(std::string_view accelerator) {
  std::string out;
  std::size_t start = 0;
  // The <= lets an empty last part, as after a trailing '+', still be read as the key. The pass
  // whose end is the string's size moves start past it and ends the loop.
  while (start <= accelerator.size()) {
    std::size_t end = accelerator.find('+', start);
    if (end == std::string_view::npos) end = accelerator.size();
    std::string part(accelerator.substr(start, end - start));
    std::string lower = part;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (end == accelerator.size()) {
      out += part.size() == 1 ? lower : part;
    } else if (lower == "shift") {
      out += "<Shift>";
    } else if (lower == "alt" || lower == "option") {
      out += "<Alt>";
    } else if (lower == "super" || lower == "meta") {
      out += "<Super>";
    } else {
      out += "<Control>";  // Cmd, Ctrl, CmdOrCtrl and their long forms
    }
    start = end + 1;
  }
  return out;
}

GtkMenuPresenter::GtkMenuPresenter(GtkApplication* application, MainWindow& main_window,
                                   Activated activated)
    : application_(application), main_(main_window), activated_(std::move(activated)) {}

GtkMenuPresenter::~GtkMenuPresenter() = default;

// Returns a new GMenu the caller owns. Submenus recurse with the same Actions record, so all
// actions of one tree share its prefix and numbering.
GMenu* GtkMenuPresenter::build(const MenuNode& menu, Actions& actions) {
  GMenu* out = g_menu_new();
  GMenu* section = g_menu_new();
  // Only non-empty sections are appended, so leading, trailing or doubled separators add no empty
  // section. The outer menu keeps its own reference, so ours is dropped and a fresh section
  // started.
  const auto flush = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) {
      g_menu_append_section(out, nullptr, G_MENU_MODEL(section));
    }
    g_object_unref(section);
    section = g_menu_new();
  };
  for (const std::shared_ptr<MenuNode>& item : menu.items) {
    if (item->kind() == MenuKind::Predefined && item->predefined == "Separator") {
      flush();
      continue;
    }
    if (item->holds_items()) {
      GMenu* submenu = build(*item, actions);
      g_menu_append_submenu(section, item->text.c_str(), G_MENU_MODEL(submenu));
      g_object_unref(submenu);
      continue;
    }
    std::string action;
    if (item->kind() == MenuKind::Predefined) {
      action = predefined_action(item->predefined);
    } else {
      // Numbered by how many names the record already holds: the first two leaves of menu 3 are
      // "page-menu-3-0" and "page-menu-3-1".
      const std::string name = actions.prefix + std::to_string(actions.names.size());
      // An item with a check mark gets a boolean state seeded from it.
      GSimpleAction* simple =
          item->checked ? g_simple_action_new_stateful(name.c_str(), nullptr,
                                                       g_variant_new_boolean(*item->checked))
                        : g_simple_action_new(name.c_str(), nullptr);
      g_simple_action_set_enabled(simple, item->enabled);
      // Freed by the destroy notify passed alongside it when the handler is disconnected.
      auto* activation = new Activation{item, &activated_};
      g_signal_connect_data(
          simple, "activate",
          G_CALLBACK(+[](GSimpleAction* self, GVariant*, gpointer data) {
            auto* picked = static_cast<Activation*>(data);
            std::shared_ptr<MenuNode> node = picked->item.lock();
            if (!node) return;
            // The node's mark and the action's state flip together before the callback runs, so
            // the callback sees the new value.
            if (node->checked) {
              node->checked = !*node->checked;
              g_simple_action_set_state(self, g_variant_new_boolean(*node->checked));
            }
            (*picked->activated)(*node);
          }),
          activation, [](gpointer data, GClosure*) { delete static_cast<Activation*>(data); },
          GConnectFlags{});
      // The action map holds its own reference. The name is recorded so ~Actions can remove the
      // action and clear its accelerator.
      g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(simple));
      g_object_unref(simple);
      actions.names.push_back(name);
      action = "app." + name;
      if (item->accelerator) {
        const std::string accel = gtk_accelerator(*item->accelerator);
        const char* accels[] = {accel.c_str(), nullptr};
        gtk_application_set_accels_for_action(application_, action.c_str(), accels);
      }
    }
    GMenuItem* entry = g_menu_item_new(display_text(*item).c_str(), action.c_str());
    if (item->icon) {
      GIcon* icon = icon_of(*item->icon);
      g_menu_item_set_icon(entry, icon);
      g_object_unref(icon);
    }
    g_menu_append_item(section, entry);
    g_object_unref(entry);
  }
  // Appends the last section, then releases the empty one flush made in its place.
  flush();
  g_object_unref(section);
  return out;
}

// The new bar is built before the old record goes, so both sets of actions are registered, under
// different prefixes, until the final assignment.
void GtkMenuPresenter::set_menu_bar(const MenuNode& menu) {
  auto actions = std::make_unique<Actions>(
      Actions{application_, "page-menu-" + std::to_string(++next_menu_number) + "-", {}});
  GMenu* bar = build(menu, *actions);
  // The windows' menu bars follow changes to the application's menu model,
  // not a new model set in its place: the model's items are replaced.
  GMenuModel* shown = gtk_application_get_menubar(application_);
  // Only a GMenu can be edited in place. Copying each top-level item by index carries its links to
  // sections and submenus along. Any other model, or none, is replaced outright.
  if (shown != nullptr && G_IS_MENU(shown)) {
    g_menu_remove_all(G_MENU(shown));
    const int count = g_menu_model_get_n_items(G_MENU_MODEL(bar));
    for (int i = 0; i < count; ++i) {
      GMenuItem* item = g_menu_item_new_from_model(G_MENU_MODEL(bar), i);
      g_menu_append_item(G_MENU(shown), item);
      g_object_unref(item);
    }
  } else {
    gtk_application_set_menubar(application_, G_MENU_MODEL(bar));
  }
  g_object_unref(bar);
  menu_bar_actions_ = std::move(actions);  // the old bar's actions go now
}

// Fails unless the label is the main window's and it still exists. The anchor is `at` when given,
// else the pointer's position; either is taken in window coordinates and mapped into the web view,
// which becomes the popover's parent.
Result<void> GtkMenuPresenter::popup(const MenuNode& menu, std::string_view window_label,
                                     std::optional<std::pair<double, double>> at) {
  if (window_label != kMainWindowLabel || !main_.alive()) {
    return fail("window not found: " + std::string(window_label));
  }
  GtkWidget* view = GTK_WIDGET(main_.web_view());
  GtkWidget* window = GTK_WIDGET(main_.window());
  graphene_point_t in_window = GRAPHENE_POINT_INIT(0, 0);
  if (at) {
    in_window = GRAPHENE_POINT_INIT(static_cast<float>(at->first), static_cast<float>(at->second));
  } else {
    // The pointer, in the window's coordinates.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    double x = 0;
    double y = 0;
    double dx = 0;
    double dy = 0;
    if (surface != nullptr && pointer != nullptr) {
      gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr);
    }
    // The surface transform is the window widget's offset within its surface. Subtracting it turns
    // the pointer's surface position into window coordinates.
    gtk_native_get_surface_transform(GTK_NATIVE(window), &dx, &dy);
    in_window = GRAPHENE_POINT_INIT(static_cast<float>(x - dx), static_cast<float>(y - dy));
  }
  graphene_point_t in_view = in_window;
  // When the point cannot be mapped, the window coordinates are used unchanged.
  if (!gtk_widget_compute_point(window, view, &in_window, &in_view)) in_view = in_window;

  auto actions = std::make_unique<Actions>(
      Actions{application_, "page-menu-" + std::to_string(++next_menu_number) + "-", {}});
  GMenu* model = build(menu, *actions);
  GtkWidget* popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(model));
  g_object_unref(model);
  gtk_widget_set_parent(popover, view);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);
  // The point is truncated to whole pixels and anchors a one-pixel rectangle.
  const GdkRectangle point{static_cast<int>(in_view.x), static_cast<int>(in_view.y), 1, 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &point);
  // A closed pop-up is taken off the web view once its item has run.
  g_signal_connect(popover, "closed", G_CALLBACK(+[](GtkPopover* self, gpointer) {
                     g_idle_add_once([](gpointer widget) { gtk_widget_unparent(GTK_WIDGET(widget)); },
                                     self);
                   }),
                   nullptr);
  popup_actions_ = std::move(actions);  // the previous pop-up's actions go now
  gtk_popover_popup(GTK_POPOVER(popover));
  return {};
}

}  // namespace corvane::platform
