#pragma once

// Engine workaround: the web view attaches drop targets of its own (on
// itself, on a child and on its window), and GTK hands drag motion to every
// drop target of a widget whatever an earlier one answered, so a target of
// the shell's cannot keep the page from seeing a drag on its own. The shell
// switches the other targets off: no phase, no formats, no actions, and their
// signal handlers blocked. Can go once the web view offers a setting to turn
// its drag-and-drop handling off. Main thread only.

#include <gtk/gtk.h>

namespace corvane::platform {

// Switches off every drop target on `widget`, its descendants and its
// ancestors except `keep`. Returns how many were switched off.
int disable_other_drop_targets(GtkWidget* widget, GtkEventController* keep);

}  // namespace corvane::platform
