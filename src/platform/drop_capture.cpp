/*
 * Claims each drag over a widget with a GTK async drop target and reports enter, over, leave and
 * drop. Enter and drop read the offered file list asynchronously before reporting. enter_pending_
 * and entered_ record whether the enter has been reported, so over and leave wait for it, and a
 * read that finishes after leave or drop is ignored. The shared cancellable is cancelled on
 * destruction, so late read callbacks return without touching the object.
 */
#include "platform/drop_capture.h"

#include <optional>

#include "platform/engine_drop_targets.h"

namespace corvane::platform {
namespace {

// Every callback answers with copy, whatever the source offers.
constexpr GdkDragAction kDropAction = GDK_ACTION_COPY;

bool offers_files(GdkDrop* drop) {
  // Only drags that can deliver a GdkFileList are read; all others are reported with no paths.
  return gdk_content_formats_contain_gtype(gdk_drop_get_formats(drop), GDK_TYPE_FILE_LIST);
}

// The paths a finished read found, or nothing when the read was cancelled
// (its capture is gone and must not be touched).
std::optional<std::vector<std::string>> finish_reading_paths(GObject* drop,
                                                             GAsyncResult* result) {
  GError* error = nullptr;
  const GValue* value = gdk_drop_read_value_finish(GDK_DROP(drop), result, &error);
  // A failed read that was not cancelled counts as an empty list, so the drag is still reported,
  // just with no paths.
  if (value == nullptr) {
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled) return std::nullopt;
    return std::vector<std::string>();
  }
  return local_paths(value);
}

}  // namespace

std::vector<std::string> local_paths(const GValue* file_list) {
  std::vector<std::string> paths;
  if (file_list == nullptr || !G_VALUE_HOLDS(file_list, GDK_TYPE_FILE_LIST)) return paths;
  auto* files = static_cast<GdkFileList*>(g_value_get_boxed(file_list));
  if (files == nullptr) return paths;
  // The returned list is owned by the caller, but its GFile entries stay with the file list, so
  // only the list nodes are freed below.
  GSList* list = gdk_file_list_get_files(files);
  for (GSList* item = list; item != nullptr; item = item->next) {
    // Files with no local path give null here and are skipped.
    if (char* path = g_file_get_path(G_FILE(item->data)); path != nullptr) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_slist_free(list);
  return paths;
}

DropCapture::DropCapture(GtkWidget* widget, DragEventReporter reporter)
    : widget_(widget),
      // No formats: every drag is the shell's, files or not.
      controller_(GTK_EVENT_CONTROLLER(gtk_drop_target_async_new(nullptr, kDropAction))),
      reads_(GObjectPtr<GCancellable>::adopt(g_cancellable_new())),
      reporter_(reporter) {
  gtk_event_controller_set_propagation_phase(controller_, GTK_PHASE_CAPTURE);
  connections_.push_back(connect_signal(controller_, "accept", &on_accept, this));
  connections_.push_back(connect_signal(controller_, "drag-enter", &on_enter, this));
  connections_.push_back(connect_signal(controller_, "drag-motion", &on_motion, this));
  connections_.push_back(connect_signal(controller_, "drag-leave", &on_leave, this));
  connections_.push_back(connect_signal(controller_, "drop", &on_drop, this));
  gtk_widget_add_controller(widget_, controller_);  // the widget owns the controller
  // The engine adds some of its targets only once the view is in a window.
  disable_other_drop_targets(widget_, controller_);
  connections_.push_back(connect_signal(widget_, "map", &on_map, this));
}

void DropCapture::on_map(GtkWidget* widget, gpointer data) {
  disable_other_drop_targets(widget, static_cast<DropCapture*>(data)->controller_);
}

DropCapture::~DropCapture() {
  // Signals are disconnected first, so no handler reaches a half-destroyed object. Cancelling then
  // makes pending reads finish with CANCELLED, which finish_reading_paths turns into nullopt
  // before `self` is used.
  connections_.clear();
  g_cancellable_cancel(reads_.get());
}

gboolean DropCapture::on_accept(GtkDropTargetAsync*, GdkDrop*, gpointer) { return TRUE; }

GdkDragAction DropCapture::on_enter(GtkDropTargetAsync*, GdkDrop* drop, double x, double y,
                                    gpointer data) {
  auto* self = static_cast<DropCapture*>(data);
  self->position_ = {x, y};
  // A new drag resets both flags. Motion before the file list is read emits nothing.
  self->entered_ = false;
  self->enter_pending_ = true;
  if (offers_files(drop)) {
    gdk_drop_read_value_async(drop, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, self->reads_.get(),
                              &on_enter_paths, self);
  } else {
    self->enter_pending_ = false;
    self->entered_ = true;
    self->reporter_.enter({}, self->position_);
  }
  return kDropAction;
}

void DropCapture::on_enter_paths(GObject* drop, GAsyncResult* result, gpointer data) {
  std::optional<std::vector<std::string>> paths = finish_reading_paths(drop, result);
  if (!paths) return;
  auto* self = static_cast<DropCapture*>(data);
  // Leave and drop clear enter_pending_, so a read that outlives its drag is dropped. For example,
  // after enter, then leave, then the read finishing, no enter event is sent.
  if (!self->enter_pending_) return;  // the drag left or dropped meanwhile
  self->enter_pending_ = false;
  self->entered_ = true;
  self->reporter_.enter(*paths, self->position_);
}

GdkDragAction DropCapture::on_motion(GtkDropTargetAsync*, GdkDrop*, double x, double y,
                                     gpointer data) {
  auto* self = static_cast<DropCapture*>(data);
  self->position_ = {x, y};
  if (self->entered_) self->reporter_.over(self->position_);
  return kDropAction;
}

void DropCapture::on_leave(GtkDropTargetAsync*, GdkDrop*, gpointer data) {
  auto* self = static_cast<DropCapture*>(data);
  // A leave after a drop is not reported: the drop already ended the drag.
  const bool was_entered = self->entered_;
  self->enter_pending_ = false;
  self->entered_ = false;
  if (was_entered) self->reporter_.leave();
}

gboolean DropCapture::on_drop(GtkDropTargetAsync*, GdkDrop* drop, double x, double y,
                              gpointer data) {
  auto* self = static_cast<DropCapture*>(data);
  self->position_ = {x, y};
  // Clearing both flags here keeps a later leave silent and discards any enter read still pending.
  self->enter_pending_ = false;
  self->entered_ = false;
  if (offers_files(drop)) {
    // The read holds the drop until it finishes.
    gdk_drop_read_value_async(drop, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, self->reads_.get(),
                              &on_drop_paths, self);
  } else {
    // Without files the drop is reported and finished at once; with files, finishing waits for
    // on_drop_paths.
    self->reporter_.drop({}, self->position_);
    gdk_drop_finish(drop, kDropAction);
  }
  return TRUE;
}

void DropCapture::on_drop_paths(GObject* drop, GAsyncResult* result, gpointer data) {
  std::optional<std::vector<std::string>> paths = finish_reading_paths(drop, result);
  if (paths) {
    auto* self = static_cast<DropCapture*>(data);
    self->reporter_.drop(*paths, self->position_);
  }
  // The drop is finished even after a cancelled read, so the source always gets an answer; only
  // the report is skipped.
  gdk_drop_finish(GDK_DROP(drop), kDropAction);
}

}  // namespace corvane::platform
