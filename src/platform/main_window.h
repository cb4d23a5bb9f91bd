#pragma once

// The main window: a GtkApplicationWindow (so the application's menu bar can
// show in it) holding one WebKitWebView, both labelled "main".
//
// Creation, in order: the window with its title and sizes (content size,
// minimum as a size request on the web view, no maximum, centred on X11), the
// web view on the shell's web runtime with the browser identity and the
// engine settings, the features' page scripts (all frames, document start, in
// registration order), navigation decisions through the features' hooks, no
// new windows, drags claimed by the shell, then every web view installer in
// order, then the window is shown and the start address loaded. Main thread only.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "common/event_bus.h"
#include "common/feature.h"
#include "common/result.h"
#include "platform/drop_capture.h"
#include "platform/gobject_ptr.h"
#include "platform/web_runtime.h"
#include "settings/settings.h"

namespace corvane::platform {

// What an installer gets to adapt the web view before its first load
// (register URI schemes on the context, script message or scheme handlers,
// user scripts). Everything is borrowed; the main window outlives the call.
struct WebViewSetup {
  WebKitWebContext* context;
  WebKitNetworkSession* network_session;
  WebKitUserContentManager* content_manager;
  WebKitWebView* web_view;
  GtkWindow* window;
};
using WebViewInstaller = std::function<Result<void>(const WebViewSetup&)>;

class MainWindow {
 public:
  // `features` and `events` must outlive the window.
  static Result<std::unique_ptr<MainWindow>> create(
      GtkApplication* application, const settings::WindowSettings& window_settings,
      const settings::Settings& settings, const WebRuntime& runtime,
      std::span<const Feature> features, EventBus& events,
      std::span<const WebViewInstaller> installers);

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  GtkWindow* window() const { return window_.get(); }
  WebKitWebView* web_view() const { return web_view_.get(); }
  // False once the window has been closed and destroyed.
  bool alive() const { return alive_; }

 private:
  MainWindow(std::span<const Feature> features) : features_(features) {}

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);

  std::span<const Feature> features_;
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> web_view_;
  std::unique_ptr<DropCapture> drop_capture_;
  std::vector<SignalConnection> connections_;
  bool alive_ = true;
};

}  // namespace corvane::platform
