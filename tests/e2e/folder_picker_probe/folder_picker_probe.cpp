// A small GTK program for the picker's end-to-end test: it runs the main
// loop, runs the folder-choosing page command's two steps as the shell does
// (show the picker; remember the choice in the user's configuration folder),
// prints the answer ("PICKED <path>", "CANCELLED" or "ERROR <message>") and
// quits. With "--from-worker" it asks for the picker from a worker thread,
// which the picker allows too.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "downloads/download_commands.h"
#include "platform/gtk_folder_picker.h"

namespace {

bool from_worker = false;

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

void ask(GApplication* app) {
  static corvane::platform::GtkFolderPicker picker;
  static const corvane::downloads::UserFolders folders;
  picker.pick_folder([app](std::optional<std::string> chosen) {
    report(corvane::downloads::remember_picked_dir({folders, picker, kAppId}, std::move(chosen)));
    g_application_release(app);
  });
}

}  // namespace

int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication* application, gpointer) {
                     // No window of its own: the picker has no parent.
                     g_application_hold(application);
                     if (from_worker) {
                       std::thread(ask, application).join();
                     } else {
                       ask(application);
                     }
                   }),
                   nullptr);
  if (argc > 1 && std::strcmp(argv[1], "--from-worker") == 0) {
    from_worker = true;
    argc = 1;
  }
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
