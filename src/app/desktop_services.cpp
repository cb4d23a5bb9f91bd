// The platform services of the command groups, and the wiring of the core
// groups' state to the shell: the shell's events reach pages' listeners, and
// a page's channels and listeners go when its web view loads another page.

#include <nlohmann/json.hpp>

#include <filesystem>

#include "app/service_context.h"
#include "common/names.h"
#include "platform/drag_events.h"

namespace corvane::app {
namespace {

// The shell's events that pages may listen to.
constexpr std::string_view kShellEvents[] = {
    platform::kDragEnterEvent, platform::kDragOverEvent, platform::kDragLeaveEvent,
    platform::kDragDropEvent, kDeepLinkEvent};

}  // namespace

DesktopServices::DesktopServices(const AppHandle& app, GtkApplication* application,
                                 platform::MainWindow& main_window,
                                 platform::DbusNotifier desktop_notifier)
    : notifier(std::move(desktop_notifier)),
      desktop(main_window),
      menus(application, main_window,
            [this](const core_groups::MenuNode& item) {
              if (item.activations) core_state.channels.send(*item.activations, item.id());
            }),
      app_(app) {
  for (std::string_view event : kShellEvents) {
    forwarded_.push_back(app.events().listen(
        std::string(event), [this, event](std::string_view payload) {
          core_state.events.emit(event, nlohmann::json::parse(payload, nullptr, false));
        }));
  }
  const gulong handler = g_signal_connect(
      main_window.web_view(), "load-changed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event != WEBKIT_LOAD_COMMITTED) return;
        auto& state = static_cast<DesktopServices*>(self)->core_state;
        state.events.forget_webview(std::string(kMainWindowLabel));
        state.channels.close_webview(std::string(kMainWindowLabel));
      }),
      this);
  connections_.emplace_back(main_window.web_view(), handler);
}

DesktopServices::~DesktopServices() {
  for (const EventBus::ListenerId id : forwarded_) app_.events().unlisten(id);
}

core_groups::CoreGroupsContext ServiceContext::core_groups() const {
  std::error_code error;
  std::string cwd = std::filesystem::current_path(error).string();
  if (error) cwd = "/";
  return {app.settings(),  desktop.core_state,       desktop.desktop, desktop.image_files,
          desktop.menus,   desktop.user_directories, std::move(cwd)};
}

}  // namespace corvane::app
