#pragma once

// Engine workaround: with its drop targets switched off (engine_drop_targets.h)
// WebKitGTK 2.50 still dispatches `dragenter` and `dragleave` DOM events to
// the page while a file is dragged over the web view from another
// application (seen on X11); `dragover` and `drop` no longer arrive. Drags over the web view belong to the shell, so a script at document start
// in every frame stops those four drag events in the window's capture phase,
// before any of the page's own listeners. Can go when drop_test's pages see no
// drag event with this file's call removed.
// Main thread only.

#include <webkit/webkit.h>

namespace corvane::platform {

void stop_page_drag_events(WebKitUserContentManager* content);

}  // namespace corvane::platform
