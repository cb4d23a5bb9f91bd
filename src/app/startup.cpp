#include "app/startup.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/context_thread.h"
#include "app/shell_parts.h"
#include "bridge/task_runner.h"
#include "downloads/user_folders.h"
#include "platform/engine_downloads.h"
#include "platform/gobject_ptr.h"
#include "platform/main_window.h"
#include "platform/software_rendering.h"
#include "platform/toolkit_accessibility_paths.h"
#include "platform/web_runtime.h"
#include "platform/window_control.h"
#include "settings/settings.h"

namespace corvane::app {
namespace {

constexpr int kFatalStatus = 101;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(kFatalStatus);
}

// Step 5: the settings record, built on a thread of its own with 8 MiB of stack.
std::shared_ptr<const settings::Settings> build_settings_record() {
  std::optional<settings::Settings> built;
  Result<void> ran = run_on_thread(kContextStackSize, kContextThreadName, [&built] {
    Result<settings::Settings> record = settings::build_settings(settings::compiled_build_values());
    if (!record) fatal("error while building the build-time context");
    built = std::move(record).value();
  });
  if (!ran) fatal("unable to create thread with 8MiB stack: " + ran.error());
  return std::make_shared<const settings::Settings>(std::move(*built));
}

// The running application: owns the toolkit application, the web runtime,
// the main window and everything the features were given. One per process.
class Shell {
 public:
  Shell(Assembly assembly, std::shared_ptr<const settings::Settings> settings)
      : assembly_(std::move(assembly)),
        settings_(std::move(settings)),
        events_(std::make_shared<EventBus>()),
        windows_(std::make_shared<platform::GtkWindowControl>()),
        handle_(settings_, events_, windows_, feature_services(assembly_)) {}

  int run(std::vector<char*>& arguments) {
    // The window's class on X11 (WM_CLASS) is the program name: the
    // application identifier, as the desktop entry's StartupWMClass says.
    g_set_prgname(settings_->identity.app_id.c_str());
    application_ = platform::GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(settings_->identity.app_id.c_str(), G_APPLICATION_HANDLES_OPEN));
    connections_.push_back(platform::connect_signal(application_.get(), "startup", &on_startup, this));
    connections_.push_back(
        platform::connect_signal(application_.get(), "activate", &on_activate, this));
    connections_.push_back(platform::connect_signal(application_.get(), "open", &on_open, this));
    const int status = g_application_run(G_APPLICATION(application_.get()),
                                         static_cast<int>(arguments.size()) - 1, arguments.data());
    tell_features("exit");
    windows_->remove(kMainWindowLabel);
    engine_downloads_.reset();
    main_window_.reset();
    connections_.clear();
    application_.reset();
    return status;
  }

 private:
  static std::shared_ptr<const AppHandle::Services> feature_services(const Assembly& assembly) {
    auto services = std::make_shared<AppHandle::Services>();
    for (const Feature& feature : assembly.features) {
      services->emplace(feature.name, feature.service);
    }
    return services;
  }

  // Step 6, once the toolkit is up: the window runtime, the default menu and
  // the features' own setup, in registration order.
  static void on_startup(GApplication* application, gpointer data) {
    platform::keep_accessible_objects_named_without_session_bus(application);
    auto* self = static_cast<Shell*>(data);
    Result<void> assembled = self->assemble();
    if (!assembled) fatal("error while running the application: " + assembled.error());
  }

  Result<void> assemble() {
    Result<platform::WebStorageFolders> folders =
        platform::web_storage_folders(downloads::Environment::system(), settings_->identity.app_id);
    if (!folders) return fail(folders.error());
    Result<platform::WebRuntime> runtime = platform::WebRuntime::create(*settings_, *folders);
    if (!runtime) return fail(runtime.error());
    runtime_ = std::move(runtime).value();
    auto permissions = bridge::PermissionSet::build(bridge::acl::resolved_acl(),
                                                    settings_->service.authority());
    if (!permissions) return fail(permissions.error());
    bridge_ = std::make_shared<bridge::Bridge>(std::move(permissions).value());
    if (assembly_.default_menu) {
      if (Result<void> menu = install_default_menu(application_.get(), handle_); !menu) return menu;
    }
    for (const Feature& feature : assembly_.features) {
      if (!feature.setup) continue;
      if (Result<void> done = feature.setup(); !done) {
        return fail("feature " + feature.name + ": " + done.error());
      }
    }
    return {};
  }

  // The first event: a plain start, or a start to open links (which never activates).
  static void on_activate(GApplication*, gpointer data) {
    auto* self = static_cast<Shell*>(data);
    if (!self->started_) {
      self->start();
    } else {
      (void)self->windows_->focus(kMainWindowLabel);
    }
  }

  static void on_open(GApplication*, GFile** files, int count, const char*, gpointer data) {
    auto* self = static_cast<Shell*>(data);
    std::vector<std::string> links;
    for (int i = 0; i < count; ++i) {
      char* uri = g_file_get_uri(files[i]);
      if (uri != nullptr && is_deep_link_argument(uri)) links.emplace_back(uri);
      g_free(uri);
    }
    // Links that come with the launch itself are delivered before the setup
    // step has registered its listener, so they are recorded but lead nowhere.
    if (!links.empty()) deliver_deep_links(self->handle_, links);
    if (!self->started_) self->start();
  }

  // Step 8, exactly once: the main window, the command services and the
  // handling of the web view's own downloads, then the setup step.
  void start() {
    started_ = true;
    const settings::WindowSettings* window_settings = settings_->window(kMainWindowLabel);
    const std::vector<platform::WebViewInstaller> installers = web_view_installers(handle_, bridge_);
    Result<std::unique_ptr<platform::MainWindow>> window = platform::MainWindow::create(
        application_.get(), *window_settings, *settings_, *runtime_, assembly_.features, *events_,
        installers);
    if (!window) fail_setup(window.error());
    main_window_ = std::move(window).value();
    windows_->add(window_settings->label, main_window_.get());
    register_services();
    engine_downloads_ = std::make_unique<platform::EngineDownloads>(
        runtime_->session(), main_window_->web_view(),
        downloads::WebDownloadServices{desktop_->folders, settings_->identity.app_id,
                                       desktop_->notifier},
        desktop_->disk_queue);
    if (assembly_.setup) {
      if (Result<void> done = assembly_.setup(handle_); !done) fail_setup(done.error());
    }
    tell_features("ready");
  }

  // The bridge's command services, made now that everything they may need
  // exists. The page's first call cannot arrive before: it comes through the
  // main loop, which this runs on.
  void register_services() {
    desktop_ = std::make_unique<DesktopServices>(
        handle_, application_.get(), *main_window_,
        platform::DbusNotifier(settings_->identity.product_name, settings_->identity.app_id));
    const ServiceContext context{handle_, bridge::TaskRunner::shared(), application_.get(),
                                 *main_window_, *desktop_};
    for (const ServiceRegistration& registration : assembly_.services) {
      bridge_->register_service(registration.key, registration.make(context));
    }
  }

  [[noreturn]] static void fail_setup(const std::string& error) {
    std::fprintf(stderr, "Failed to setup app: %s\n", error.c_str());
    std::abort();
  }

  void tell_features(std::string_view event) const {
    for (const Feature& feature : assembly_.features) {
      if (feature.event_hook) feature.event_hook(event);
    }
  }

  Assembly assembly_;
  std::shared_ptr<const settings::Settings> settings_;
  std::shared_ptr<EventBus> events_;
  std::shared_ptr<platform::GtkWindowControl> windows_;
  AppHandle handle_;
  platform::GObjectPtr<GtkApplication> application_;
  std::optional<platform::WebRuntime> runtime_;
  std::shared_ptr<bridge::Bridge> bridge_;
  std::unique_ptr<DesktopServices> desktop_;
  std::unique_ptr<platform::MainWindow> main_window_;
  std::unique_ptr<platform::EngineDownloads> engine_downloads_;
  std::vector<platform::SignalConnection> connections_;
  bool started_ = false;
};

}  // namespace

void run(int argc, char** argv) {
  // Steps 1 to 4: the assembly, its features in order, the command services
  // (the shell's own commands among them) and the setup step.
  Assembly assembly;
  assembly.features = shell_features(settings::compiled_build_values());
  assembly.services = command_services();
  assembly.setup = shell_setup_step();

  std::shared_ptr<const settings::Settings> settings = build_settings_record();

  // Steps 6 to 10; the rest of the assembly happens once the toolkit is up.
  platform::prefer_cpu_renderer_without_gpu();
  std::vector<char*> arguments = toolkit_arguments(argc, argv);
  Shell shell(std::move(assembly), std::move(settings));
  const int status = shell.run(arguments);
  std::exit(status);
}

}  // namespace corvane::app
