#include "platform/main_window.h"

#include "platform/engine_drag_dom_events.h"
#include "platform/navigation_decision.h"
#include "platform/new_window_click.h"
#include "platform/software_rendering.h"
#include "platform/x11_window.h"

namespace corvane::platform {
namespace {

// Engine settings of the main window, composited on the CPU where OpenGL is
// only a software rasteriser (platform/software_rendering.h). WebKitGTK binds no zoom to keys or to
// Ctrl+scroll by itself (that is left to browsers), so keyboard zoom stays off
// as long as the shell adds no such shortcut.
GObjectPtr<WebKitSettings> engine_settings(const settings::WindowSettings& window) {
  auto engine = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_user_agent(engine.get(), window.user_agent.c_str());
  webkit_settings_set_enable_developer_extras(engine.get(), window.developer_tools);
  webkit_settings_set_enable_javascript(engine.get(), window.page_scripts);
  if (only_software_gl()) {
    webkit_settings_set_hardware_acceleration_policy(engine.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return engine;
}

void add_page_scripts(WebKitUserContentManager* content, std::span<const Feature> features) {
  for (const Feature& feature : features) {
    if (!feature.page_script) continue;
    WebKitUserScript* script = webkit_user_script_new(
        feature.page_script->c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
}

// The settings give the size of the page; an application menu bar shown in
// the window sits above it and adds to the window's height.
int menu_bar_height(GtkWindow* window, int width) {
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(window)); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (!GTK_IS_POPOVER_MENU_BAR(child) || !gtk_widget_get_visible(child)) continue;
    int natural = 0;
    gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, width, nullptr, &natural, nullptr, nullptr);
    return natural;
  }
  return 0;
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::create(
    GtkApplication* application, const settings::WindowSettings& window_settings,
    const settings::Settings& settings, const WebRuntime& runtime,
    std::span<const Feature> features, EventBus& events,
    std::span<const WebViewInstaller> installers) {
  std::unique_ptr<MainWindow> self(new MainWindow(features));

  self->window_ = GObjectPtr<GtkWindow>::retain(GTK_WINDOW(gtk_application_window_new(application)));
  GtkWindow* window = self->window_.get();
  gtk_window_set_title(window, window_settings.title.c_str());
  gtk_window_set_default_size(window, window_settings.inner_size.width,
                              window_settings.inner_size.height);
  gtk_window_set_resizable(window, window_settings.resizable);
  gtk_window_set_decorated(window, window_settings.decorations);
  gtk_window_set_icon_name(window, settings.identity.app_id.c_str());
  set_icon_pixels_on_realize(window, settings.default_icon);
  if (window_settings.centred) centre_on_first_layout(window);

  auto content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto engine = engine_settings(window_settings);
  self->web_view_ = GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", runtime.context(), "network-session", runtime.session(),
      "settings", engine.get(), "user-content-manager", content.get(), nullptr)));
  WebKitWebView* view = self->web_view_.get();
  GtkWidget* view_widget = GTK_WIDGET(view);
  // The window cannot shrink below the web view's size request; no maximum is set.
  gtk_widget_set_size_request(view_widget, window_settings.min_inner_size.width,
                              window_settings.min_inner_size.height);
  gtk_window_set_child(window, view_widget);

  self->connections_.push_back(connect_signal(view, "decide-policy", &on_decide_policy, self.get()));
  self->connections_.push_back(connect_signal(view, "create", &on_create, self.get()));
  self->connections_.push_back(connect_signal(window, "destroy", &on_destroy, self.get()));
  if (window_settings.shell_drag_drop) {
    self->drop_capture_ = std::make_unique<DropCapture>(view_widget, DragEventReporter(events));
    stop_page_drag_events(content.get());
  }

  const WebViewSetup setup{runtime.context(), runtime.session(), content.get(), view, window};
  for (const WebViewInstaller& install : installers) {
    if (Result<void> installed = install(setup); !installed) return fail(installed.error());
  }
  // After the installers: the bridge's page-script API must exist before any
  // feature's page script runs, since those scripts call through it.
  add_page_scripts(content.get(), features);

  // The application window adds its menu bar when it is realised.
  gtk_widget_realize(GTK_WIDGET(window));
  gtk_window_set_default_size(
      window, window_settings.inner_size.width,
      window_settings.inner_size.height + menu_bar_height(window, window_settings.inner_size.width));
  if (window_settings.visible) gtk_window_present(window);
  webkit_web_view_load_uri(view, window_settings.start_address.href().c_str());
  return self;
}

MainWindow::~MainWindow() {
  drop_capture_.reset();
  connections_.clear();
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // A click asking for another window opens none: the main window stays the only one.
      if (!asks_for_new_window(action) &&
          allow_navigation(uri != nullptr ? uri : "", self->features_)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // The main window stays the only window.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      // Responses (downloads among them) are the engine's to decide.
      return FALSE;
  }
}

GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // no new window, whatever the page asks
}

void MainWindow::on_destroy(GtkWidget*, gpointer data) {
  static_cast<MainWindow*>(data)->alive_ = false;
}

}  // namespace corvane::platform
