#include "app/shell_parts.h"

namespace corvane::app {

// The default application menu is installed here once it exists.
Result<void> install_default_menu(GtkApplication*, const AppHandle&) { return {}; }

}  // namespace corvane::app
