#pragma once

// Shows the main window once its web view has committed its first page, or
// after `longest_wait` at the latest (a slow or silent service), instead of as
// soon as it is created. Drawing an empty window while the web process starts
// competes with that start for the processor: without a GPU, showing the
// window at once delayed the service page's load by about a tenth of a second.
// The user sees the page, not an empty window before it. Main thread only.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>

#include "platform/gobject_ptr.h"

namespace corvane::platform {

class FirstPageReveal {
 public:
  // The window and the view must outlive this object.
  FirstPageReveal(GtkWindow* window, WebKitWebView* view, std::chrono::milliseconds longest_wait);
  FirstPageReveal(const FirstPageReveal&) = delete;
  FirstPageReveal& operator=(const FirstPageReveal&) = delete;
  ~FirstPageReveal();

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_longest_wait(gpointer self);
  // Shows the window once; later commits and the timer no longer come.
  void reveal();

  GtkWindow* window_;
  SignalConnection load_changed_;
  guint timer_ = 0;
  bool revealed_ = false;
};

}  // namespace corvane::platform
