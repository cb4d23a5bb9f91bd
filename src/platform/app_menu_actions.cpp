/*
 * Registers one application action for each entry of kActions, each "activate" handler carrying
 * its own heap ActionContext. on_activate dispatches on that context in two stages. About, Quit
 * and Hide work with or without a window. The window actions and the editing actions need the
 * active window and do nothing without one. Editing goes to the focused element: the enclosing web
 * view's editing command, or else the focused GTK widget's own action.
 */
#include "platform/app_menu_actions.h"
#include "platform/gobject_ptr.h"

#include <webkit/webkit.h>

#include <array>
#include <string>

namespace corvane::platform {
namespace {

using settings::MenuAction;

// One per action, owned by its signal connection and deleted by free_context when the handler is
// disconnected.
struct ActionContext {
  GtkApplication* app;
  MenuAction action;
  AboutInfo about;
};

// The editing command for the web view, and the widget action that does the
// same in a GTK text field.
struct EditingCommand {
  const char* web_view_command;
  const char* widget_action;
};

// Of the registered actions, only the six editing ones reach this; the default gives null names.
EditingCommand editing_command(MenuAction action) {
  switch (action) {
    case MenuAction::Undo: return {WEBKIT_EDITING_COMMAND_UNDO, "text.undo"};
    case MenuAction::Redo: return {WEBKIT_EDITING_COMMAND_REDO, "text.redo"};
    case MenuAction::Cut: return {WEBKIT_EDITING_COMMAND_CUT, "clipboard.cut"};
    case MenuAction::Copy: return {WEBKIT_EDITING_COMMAND_COPY, "clipboard.copy"};
    case MenuAction::Paste: return {WEBKIT_EDITING_COMMAND_PASTE, "clipboard.paste"};
    case MenuAction::SelectAll: return {WEBKIT_EDITING_COMMAND_SELECT_ALL, "selection.select-all"};
    default: return {nullptr, nullptr};
  }
}

// Walks up the parents, so focus on the web view or anything inside it counts as the page's.
WebKitWebView* enclosing_web_view(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  }
  return nullptr;
}

// Depth-first in child order; the first web view found wins.
WebKitWebView* first_web_view_in(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (WebKitWebView* found = first_web_view_in(child)) return found;
  }
  return nullptr;
}

// Editing goes to the focused element of the front window: a GTK text widget
// through its own actions, the service page through the web view's editing
// commands. With nothing focused, the window's web view takes it.
void run_editing(GtkWindow* window, MenuAction action) {
  const EditingCommand command = editing_command(action);
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window));
  // With nothing focused, the window's first web view is used. A focused widget outside any web
  // view gives null here and falls to its own widget action.
  WebKitWebView* web_view = focus != nullptr ? enclosing_web_view(focus) : first_web_view_in(GTK_WIDGET(window));
  if (web_view != nullptr) {
    webkit_web_view_execute_editing_command(web_view, command.web_view_command);
  } else if (focus != nullptr) {
    // A widget without that action ignores the call, so nothing happens.
    gtk_widget_activate_action(focus, command.widget_action, nullptr);
  }
}

void show_about(GtkWindow* parent, const AboutInfo& about) {
  // The parent is null when no window is active; the dialog then stands alone.
  gtk_show_about_dialog(parent, "program-name", about.name.c_str(), "version", about.version.c_str(), nullptr);
}

// Chooses by current state, e.g. a fullscreen window is unfullscreened.
void toggle(GtkWindow* window, gboolean (*is_on)(GtkWindow*), void (*turn_on)(GtkWindow*),
            void (*turn_off)(GtkWindow*)) {
  (is_on(window) ? turn_off : turn_on)(window);
}

void on_activate(GSimpleAction*, GVariant*, gpointer data) {
  const auto* context = static_cast<const ActionContext*>(data);
  // May be null; only the actions after the first switch need it.
  GtkWindow* window = gtk_application_get_active_window(context->app);
  switch (context->action) {
    case MenuAction::About:
      show_about(window, context->about);
      return;
    case MenuAction::Quit:
      g_application_quit(G_APPLICATION(context->app));
      return;
    case MenuAction::Hide:
      // Linux has no hidden-application state: every window of ours goes down.
      for (GList* it = gtk_application_get_windows(context->app); it != nullptr; it = it->next) {
        gtk_window_minimize(GTK_WINDOW(it->data));
      }
      return;
    default:
      break;
  }
  // All remaining actions act on a window, so with no active window they are ignored.
  if (window == nullptr) return;
  switch (context->action) {
    case MenuAction::CloseWindow:
      gtk_window_close(window);
      return;
    case MenuAction::ToggleFullScreen:
      toggle(window, gtk_window_is_fullscreen, gtk_window_fullscreen, gtk_window_unfullscreen);
      return;
    case MenuAction::Minimize:
      gtk_window_minimize(window);
      return;
    case MenuAction::Zoom:
      toggle(window, gtk_window_is_maximized, gtk_window_maximize, gtk_window_unmaximize);
      return;
    default:
      run_editing(window, context->action);
      return;
  }
}

// Runs as the closure's destroy notifier, once per connection.
void free_context(gpointer data, GClosure*) { delete static_cast<ActionContext*>(data); }

constexpr std::array kActions = {
    MenuAction::About, MenuAction::Hide,      MenuAction::Quit,  MenuAction::CloseWindow,
    MenuAction::Undo,  MenuAction::Redo,      MenuAction::Cut,   MenuAction::Copy,
    MenuAction::Paste, MenuAction::SelectAll, MenuAction::ToggleFullScreen, MenuAction::Minimize,
    MenuAction::Zoom,
};

}  // namespace

void add_app_menu_actions(GtkApplication* app, AboutInfo about) {
  for (const MenuAction action : kActions) {
    const std::string name(settings::menu_action_name(action));
    // The map keeps its own reference, so the action outlives `simple`.
    auto simple = GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name.c_str(), nullptr));
    // Each context holds its own copy of `about`.
    g_signal_connect_data(simple.get(), "activate", G_CALLBACK(on_activate), new ActionContext{app, action, about},
                          free_context, GConnectFlags{});
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(simple.get()));
  }
}

}  // namespace corvane::platform
