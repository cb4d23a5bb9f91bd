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
#include "downloads/download_commands.h"
#include "downloads/user_folders.h"
#include "platform/dbus_notifier.h"
#include "platform/gtk_folder_picker.h"
#include "platform/main_window.h"

namespace corvane::app {

// The platform's side of the core's service interfaces, made once the
// toolkit is up and kept for the whole run.
struct DesktopServices {
  explicit DesktopServices(platform::DbusNotifier desktop_notifier)
      : notifier(std::move(desktop_notifier)) {}

  downloads::UserFolders folders;
  platform::GtkFolderPicker picker;
  platform::DbusNotifier notifier;
  // The download commands' disk work, one task at a time in call order.
  // Last, so its queued saves finish before what they use is gone.
  bridge::TaskRunner disk_queue{1};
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
};

// One line of the service list: the key the bridge routes by (a group key,
// or bridge::kShellCommandsKey) and how to make the service.
struct ServiceRegistration {
  std::string_view key;
  std::function<std::shared_ptr<bridge::CommandService>(const ServiceContext&)> make;
};

}  // namespace corvane::app
