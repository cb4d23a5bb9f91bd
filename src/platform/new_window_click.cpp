/*
 * Recognises link clicks made with Ctrl or Shift held, from the navigation type and modifier mask.
 */
#include "platform/new_window_click.h"

namespace corvane::platform {

bool asks_for_new_window(WebKitNavigationAction* action) {
  // Other navigation types never count, whatever keys are held.
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return false;
  }
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  return (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
}

}  // namespace corvane::platform
