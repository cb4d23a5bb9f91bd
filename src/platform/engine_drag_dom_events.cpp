#include "platform/engine_drag_dom_events.h"

namespace corvane::platform {
namespace {

// Registered first, on the window, in the capture phase: no listener of the
// page runs before it, and stopImmediatePropagation keeps every later one
// (including handler attributes) from running. The default action is left
// alone: nothing in the engine may take a drop anyway.
constexpr const char* kScript = R"js(
(function () {
  'use strict';
  const stop = (event) => event.stopImmediatePropagation();
  for (const type of ['dragenter', 'dragover', 'dragleave', 'drop']) {
    window.addEventListener(type, stop, { capture: true });
  }
})();
)js";

}  // namespace

void stop_page_drag_events(WebKitUserContentManager* content) {
  WebKitUserScript* script =
      webkit_user_script_new(kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace corvane::platform
