#pragma once

// A modal message box over a window, with one button to close it.

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace corvane::platform {

// Shows `message` (with `title` as its heading, when given) over `parent` and
// calls `closed` once the user has dismissed it. Main thread only; returns
// at once.
void show_message(GtkWindow* parent, const std::string& title, const std::string& message,
                  std::function<void()> closed);

}  // namespace corvane::platform
