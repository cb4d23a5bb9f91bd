#pragma once

// The parts start-up puts together, each in a file of its own so the features
// that fill them in later change one place:
//   shell_features.cpp       the features, in registration order
//   command_services.cpp     the bridge's command services, the shell's own among them
//   setup_step.cpp           the one-time setup step
//   sign_in_wiring.cpp       deep-link delivery and the sign-in listener
//   default_menu.cpp         the default application menu
//   web_view_installers.cpp  what adapts the main web view before its first load

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/assembly.h"
#include "bridge/bridge.h"
#include "common/app_handle.h"
#include "common/event_bus.h"
#include "platform/main_window.h"
#include "settings/build_values.h"
#include "settings/settings.h"

namespace corvane::app {

inline constexpr const char* kOpenerFeature = "opener";
inline constexpr const char* kDeepLinkFeature = "deep-link";
inline constexpr const char* kNotificationFeature = "notification";
inline constexpr const char* kDialogFeature = "dialog";

// The features in registration order: opener, deep-link, notification,
// dialog, then the navigation feature "corvane-external-links". Runs before
// the settings record exists; `values` are the program's build-time values.
std::vector<Feature> shell_features(const settings::BuildValues& values);

// The bridge's command services: the shell's own commands and the groups.
std::vector<ServiceRegistration> command_services();

// The setup step: registers the sign-in listener on the event bus.
SetupStep shell_setup_step();

// Hands the "corvane:" links the system delivered, in order, to the deep-link
// feature (main thread).
void deliver_deep_links(const AppHandle& app, const std::vector<std::string>& links);

// The sign-in listener for "deep-link://new-url"; keeps its copy of the handle.
EventBus::Listener sign_in_listener(AppHandle app);

// Builds the default application menu and installs it on the application.
// Called once the window runtime exists, before the main window; a failure
// is a fatal start-up failure.
Result<void> install_default_menu(GtkApplication* application, const AppHandle& app);

// Installers run in order on the main web view before it loads the start
// address: the local origin, the transport of `bridge`, the recovery from
// load failures and web-process ends.
std::vector<platform::WebViewInstaller> web_view_installers(const AppHandle& app,
                                                             std::shared_ptr<bridge::Bridge> bridge);

}  // namespace corvane::app
