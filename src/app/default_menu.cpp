#include "app/shell_parts.h"
#include "platform/app_menu.h"
#include "settings/app_menu_model.h"

namespace corvane::app {

// The default application menu, named after the package, installed as the
// application's menu bar (platform/app_menu.h).
Result<void> install_default_menu(GtkApplication* application, const AppHandle& app) {
  const settings::PackageInfo& package = app.settings().package;
  return platform::install_app_menu(application, settings::default_menu_bar(package.name),
                                    {package.name, package.version.to_string()});
}

}  // namespace corvane::app
