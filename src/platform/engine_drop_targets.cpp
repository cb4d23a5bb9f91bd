/*
 * Walks the widget's subtree and then its chain of ancestors, switching off each drop target found
 * except the one to keep, and counts them. Each target is switched off four ways at once: its
 * phase set to none, its formats or types emptied, its actions cleared and its drop signal
 * handlers blocked. A target that is still reached this way answers nothing.
 */
#include "platform/engine_drop_targets.h"
#include "platform/gobject_ptr.h"

#include <initializer_list>

namespace corvane::platform {
namespace {

void block_handlers(GtkEventController* controller, std::initializer_list<const char*> signals) {
  for (const char* name : signals) {
    // Async and plain drop targets name their signals differently. A name the controller's type
    // lacks looks up as 0 and is skipped rather than passed to the block call.
    const guint id = g_signal_lookup(name, G_OBJECT_TYPE(controller));
    if (id == 0) continue;
    g_signal_handlers_block_matched(controller, G_SIGNAL_MATCH_ID, id, 0, nullptr, nullptr,
                                    nullptr);
  }
}

void switch_off(GtkEventController* controller) {
  gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_NONE);
  if (GTK_IS_DROP_TARGET_ASYNC(controller)) {
    GdkContentFormats* none = gdk_content_formats_new(nullptr, 0);
    gtk_drop_target_async_set_formats(GTK_DROP_TARGET_ASYNC(controller), none);
    gdk_content_formats_unref(none);
    gtk_drop_target_async_set_actions(GTK_DROP_TARGET_ASYNC(controller),
                                      static_cast<GdkDragAction>(0));
    block_handlers(controller, {"accept", "drag-enter", "drag-motion", "drag-leave", "drop"});
  } else {
    gtk_drop_target_set_gtypes(GTK_DROP_TARGET(controller), nullptr, 0);
    gtk_drop_target_set_actions(GTK_DROP_TARGET(controller), static_cast<GdkDragAction>(0));
    block_handlers(controller, {"accept", "enter", "motion", "leave", "drop"});
  }
}

int disable_drop_targets_on(GtkWidget* widget, GtkEventController* keep) {
  int disabled = 0;
  // The list model from observe_controllers belongs to the caller, and each item fetched from it
  // carries a reference. Both are adopted, so they are released at the end of their scope.
  auto controllers = GObjectPtr<GListModel>::adopt(gtk_widget_observe_controllers(widget));
  const guint count = g_list_model_get_n_items(controllers.get());
  for (guint i = 0; i < count; ++i) {
    auto controller = GObjectPtr<GtkEventController>::adopt(
        static_cast<GtkEventController*>(g_list_model_get_item(controllers.get(), i)));
    if (controller.get() != keep &&
        (GTK_IS_DROP_TARGET_ASYNC(controller.get()) || GTK_IS_DROP_TARGET(controller.get()))) {
      switch_off(controller.get());
      ++disabled;
    }
  }
  return disabled;
}

int disable_in_subtree(GtkWidget* widget, GtkEventController* keep) {
  int disabled = disable_drop_targets_on(widget, keep);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    disabled += disable_in_subtree(child, keep);
  }
  return disabled;
}

}  // namespace

int disable_other_drop_targets(GtkWidget* widget, GtkEventController* keep) {
  int disabled = disable_in_subtree(widget, keep);
  for (GtkWidget* ancestor = gtk_widget_get_parent(widget); ancestor != nullptr;
       ancestor = gtk_widget_get_parent(ancestor)) {
    // Ancestors get only their own controllers checked, not their other children, so widgets
    // beside the web view keep their drop targets.
    disabled += disable_drop_targets_on(ancestor, keep);
  }
  return disabled;
}

}  // namespace corvane::platform
