// A small GTK program for the picker's end-to-end test: it runs the main
// loop, runs the folder-choosing page command on a worker thread as the
// bridge does (so the choice is remembered in the user's configuration
// folder), prints the answer ("PICKED <path>", "CANCELLED" or "ERROR
// <message>") and quits. With "--main-thread" it asks the picker from the
// main thread instead, which must answer at once rather than wait for itself.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "downloads/download_commands.h"
#include "platform/gtk_folder_picker.h"

namespace {

bool from_main_thread = false;

constexpr const char* kAppId = "app.test.picker";

void report(const corvane::Result<std::optional<std::string>>& answer) {
  if (!answer.ok()) {
    std::printf("ERROR %s\n", answer.error().c_str());
  } else if (answer.value()) {
    std::printf("PICKED %s\n", answer.value()->c_str());
  } else {
    std::printf("CANCELLED\n");
  }
  std::fflush(stdout);
}

void ask_and_report(GApplication* app) {
  corvane::platform::GtkFolderPicker picker;
  if (from_main_thread) {
    report(picker.pick_folder());
  } else {
    const corvane::downloads::UserFolders folders;
    report(corvane::downloads::pick_download_dir({folders, picker, kAppId}));
  }
  g_idle_add(
      [](gpointer data) -> gboolean {
        g_application_release(G_APPLICATION(data));
        return G_SOURCE_REMOVE;
      },
      app);
}

}  // namespace

int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication* application, gpointer) {
                     // No window of its own: the picker has no parent.
                     g_application_hold(application);
                     if (from_main_thread) {
                       ask_and_report(application);
                     } else {
                       std::thread(ask_and_report, application).detach();
                     }
                   }),
                   nullptr);
  if (argc > 1 && std::strcmp(argv[1], "--main-thread") == 0) {
    from_main_thread = true;
    argc = 1;
  }
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
