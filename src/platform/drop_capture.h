#pragma once

// Claims every drag over a widget (the web view) for the shell: a drop target
// in the capture phase accepts it before the widget's own drop handling runs,
// and reports it through a DragEventReporter. The page never sees the drag.
// Main thread only; lives as long as the widget it watches.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/drag_events.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {

class DropCapture {
 public:
  DropCapture(GtkWidget* widget, DragEventReporter reporter);
  DropCapture(const DropCapture&) = delete;
  DropCapture& operator=(const DropCapture&) = delete;
  ~DropCapture();

 private:
  static void on_map(GtkWidget* widget, gpointer self);
  static gboolean on_accept(GtkDropTargetAsync* target, GdkDrop* drop, gpointer self);
  static GdkDragAction on_enter(GtkDropTargetAsync* target, GdkDrop* drop, double x, double y,
                                gpointer self);
  static GdkDragAction on_motion(GtkDropTargetAsync* target, GdkDrop* drop, double x, double y,
                                 gpointer self);
  static void on_leave(GtkDropTargetAsync* target, GdkDrop* drop, gpointer self);
  static gboolean on_drop(GtkDropTargetAsync* target, GdkDrop* drop, double x, double y,
                          gpointer self);
  static void on_enter_paths(GObject* drop, GAsyncResult* result, gpointer self);
  static void on_drop_paths(GObject* drop, GAsyncResult* result, gpointer self);

  GtkWidget* widget_;
  GtkEventController* controller_;
  // Cancelled when this goes away, so no pending read reaches it afterwards.
  GObjectPtr<GCancellable> reads_;
  DragEventReporter reporter_;
  // The drag in progress: its enter is reported once its file list is read,
  // so "over" is held back until then and "leave" only follows a reported enter.
  bool enter_pending_ = false;
  bool entered_ = false;
  DragPosition position_;
  std::vector<SignalConnection> connections_;
};

// Local paths of the files a drop offers (GDK_TYPE_FILE_LIST); empty when the
// value is not a file list. Files without a local path are left out.
std::vector<std::string> local_paths(const GValue* file_list);

}  // namespace corvane::platform
