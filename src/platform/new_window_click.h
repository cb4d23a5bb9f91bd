#pragma once

// WebKitGTK leaves what a Ctrl- or Shift-click on a link means to the
// browser around it: the engine asks for an ordinary navigation of the same
// view, with the modifiers attached, where a browser would open a new tab or
// window (only target="_blank" reaches the policy as a new-window action).
// The page shims cancel such clicks first; this catches the ones a page keeps
// from them (stopPropagation), so the main window does not navigate on a
// click that asked for another window. It can go if the engine ever turns
// these clicks into new-window actions by itself.

#include <webkit/webkit.h>

namespace corvane::platform {

// True for a link activated with Ctrl or Shift held.
bool asks_for_new_window(WebKitNavigationAction* action);

}  // namespace corvane::platform
