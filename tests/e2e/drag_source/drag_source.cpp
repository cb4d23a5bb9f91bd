// A stand-in for a file manager: a window named "drag-source" whose whole
// area can be dragged, offering the files given as arguments. It prints what
// happened to the drag ("dnd-finished" once a target took the drop,
// "cancel <reason>" otherwise) and quits when the drag ends or after 30 s.

#include <gtk/gtk.h>

#include <cstdio>
#include <vector>

namespace {

GMainLoop* loop = nullptr;
std::vector<GFile*> files;

void on_finished(GdkDrag*, gpointer) { std::puts("dnd-finished"); }

void on_begin(GtkDragSource*, GdkDrag* drag, gpointer) {
  std::puts("drag-begin");
  g_signal_connect(drag, "dnd-finished", G_CALLBACK(&on_finished), nullptr);
}

gboolean on_cancel(GtkDragSource*, GdkDrag*, GdkDragCancelReason reason, gpointer) {
  std::printf("cancel %d\n", static_cast<int>(reason));
  return FALSE;
}

void on_end(GtkDragSource*, GdkDrag*, gboolean, gpointer) {
  std::puts("drag-end");
  std::fflush(stdout);
  g_main_loop_quit(loop);
}

GdkContentProvider* on_prepare(GtkDragSource*, double, double, gpointer) {
  GSList* list = nullptr;
  for (auto it = files.rbegin(); it != files.rend(); ++it) list = g_slist_prepend(list, *it);
  GdkFileList* file_list = gdk_file_list_new_from_list(list);
  g_slist_free(list);
  GdkContentProvider* provider = gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, file_list);
  g_boxed_free(GDK_TYPE_FILE_LIST, file_list);
  return provider;
}

gboolean on_timeout(gpointer) {
  std::puts("timeout");
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init();
  for (int i = 1; i < argc; ++i) files.push_back(g_file_new_for_path(argv[i]));
  loop = g_main_loop_new(nullptr, FALSE);
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  GtkWidget* label = gtk_label_new("drag me");
  gtk_window_set_child(GTK_WINDOW(window), label);
  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_signal_connect(source, "prepare", G_CALLBACK(&on_prepare), nullptr);
  g_signal_connect(source, "drag-begin", G_CALLBACK(&on_begin), nullptr);
  g_signal_connect(source, "drag-cancel", G_CALLBACK(&on_cancel), nullptr);
  g_signal_connect(source, "drag-end", G_CALLBACK(&on_end), nullptr);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));
  gtk_window_present(GTK_WINDOW(window));
  g_timeout_add_seconds(30, &on_timeout, nullptr);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  g_main_loop_run(loop);
  return 0;
}
