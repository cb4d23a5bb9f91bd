#pragma once

// The actions behind the default application menu, added to the application
// as "app.<name>" (names from settings::menu_action_name). Main thread only.

#include <gtk/gtk.h>

#include "platform/app_menu.h"

namespace corvane::platform {

void add_app_menu_actions(GtkApplication* app, AboutInfo about);

}  // namespace corvane::platform
