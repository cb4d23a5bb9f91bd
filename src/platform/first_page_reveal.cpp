/*
 * Presents the window at the first load commit or when the timer fires, whichever comes first.
 * reveal clears the timer and disconnects the load signal, so the other path does nothing more.
 */
#include "platform/first_page_reveal.h"

namespace corvane::platform {

FirstPageReveal::FirstPageReveal(GtkWindow* window, WebKitWebView* view,
                                 std::chrono::milliseconds longest_wait)
    : window_(window),
      load_changed_(connect_signal(view, "load-changed", &on_load_changed, this)),
      timer_(g_timeout_add(static_cast<guint>(longest_wait.count()), &on_longest_wait, this)) {}

FirstPageReveal::~FirstPageReveal() {
  if (timer_ != 0) g_source_remove(timer_);
}

void FirstPageReveal::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // The failure page shown when the service cannot be reached commits too.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<FirstPageReveal*>(self)->reveal();
}

gboolean FirstPageReveal::on_longest_wait(gpointer self) {
  auto* reveal = static_cast<FirstPageReveal*>(self);
  // Zeroed before reveal because returning G_SOURCE_REMOVE already removes the source. Removing it
  // again in reveal or the destructor would name a dead source id.
  reveal->timer_ = 0;
  reveal->reveal();
  return G_SOURCE_REMOVE;
}

void FirstPageReveal::reveal() {
  if (timer_ != 0) {
    g_source_remove(timer_);
    timer_ = 0;
  }
  if (revealed_) return;
  revealed_ = true;
  load_changed_.disconnect();
  gtk_window_present(window_);
}

}  // namespace corvane::platform
