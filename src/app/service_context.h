#pragma once

// What the bridge's command services are made from. Services are constructed
// once the main window exists, so everything here is real by then: the
// settings record, the toolkit application, the main window, the event bus,
// the features' services and the platform's implementations of the services
// the core asks for. A service takes what it needs in its constructor.
// Main thread.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/command_service.h"
#include "bridge/task_runner.h"
#include "common/app_handle.h"
#include "core_groups/groups.h"
#include "downloads/download_commands.h"
#include "downloads/user_folders.h"
#include "platform/dbus_notifier.h"
#include "platform/glib_user_directories.h"
#include "platform/gtk_desktop.h"
#include "platform/gtk_folder_picker.h"
#include "platform/gtk_image_files.h"
#include "platform/gtk_menu_presenter.h"
#include "platform/main_window.h"

namespace corvane::app {

// The platform's side of the core's service interfaces, made once the main
// window exists and kept for the whole run (desktop_services.cpp). The core
// groups' state lives here too: the page's resources, channels and event
// listeners, which hear the shell's own events (drags, deep links) and are
// dropped when the main web view loads another page.
class DesktopServices {
 public:
  DesktopServices(const AppHandle& app, GtkApplication* application,
                  platform::MainWindow& main_window, platform::DbusNotifier desktop_notifier);
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  downloads::UserFolders folders;
  platform::GtkFolderPicker picker;
  platform::DbusNotifier notifier;
  core_groups::CoreGroupsState core_state;
  platform::GtkDesktop desktop;
  platform::PixbufImageFiles image_files;
  platform::GtkMenuPresenter menus;
  platform::GlibUserDirectories user_directories;
  // The download commands' disk work, one task at a time in call order.
  // After what it uses, so its queued saves finish before that is gone.
  bridge::TaskRunner disk_queue{1};

 private:
  const AppHandle& app_;
  std::vector<EventBus::ListenerId> forwarded_;
  std::vector<platform::SignalConnection> connections_;
};

struct ServiceContext {
  const AppHandle& app;  // settings, event bus, windows by label, features' services
  bridge::TaskRunner& tasks;
  GtkApplication* application;
  platform::MainWindow& main_window;
  DesktopServices& desktop;

  // What the download commands work with.
  downloads::DownloadContext downloads() const {
    return {desktop.folders, desktop.picker, app.settings().identity.app_id};
  }

  // What the core command groups work with.
  core_groups::CoreGroupsContext core_groups() const;
};

// One line of the service list: the key the bridge routes by (a group key,
// or bridge::kShellCommandsKey) and how to make the service.
struct ServiceRegistration {
  std::string_view key;
  std::function<std::shared_ptr<bridge::CommandService>(const ServiceContext&)> make;
};

}  // namespace corvane::app
