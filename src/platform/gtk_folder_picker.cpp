#include "platform/gtk_folder_picker.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "downloads/unicode_text.h"
#include "platform/gobject_ptr.h"

namespace corvane::platform {
namespace {

// One open picker: owns the dialog until it answers.
struct PickerSession {
  GObjectPtr<GtkFileChooserNative> dialog;
  downloads::FolderChoice done;
};

std::optional<std::string> chosen_folder(GtkFileChooser* chooser) {
  auto file = GObjectPtr<GFile>::adopt(gtk_file_chooser_get_file(chooser));
  if (!file) return std::nullopt;
  // A folder without a local path (a remote location) cannot take downloads.
  std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(file.get()), &g_free);
  if (!path) return std::nullopt;
  return downloads::to_utf8_lossy(path.get());
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  // The emission holds its own reference, so the dialog may go with the session.
  std::unique_ptr<PickerSession> session(static_cast<PickerSession*>(data));
  g_signal_handlers_disconnect_by_data(dialog, data);
  std::optional<std::string> answer;
  if (response == GTK_RESPONSE_ACCEPT) answer = chosen_folder(GTK_FILE_CHOOSER(dialog));
  session->done(std::move(answer));
}

}  // namespace

void show_folder_picker(downloads::FolderChoice done) {
  auto session = std::make_unique<PickerSession>();
  session->dialog = GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr));
  session->done = std::move(done);
  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(session->dialog.get());
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), session.release());
  gtk_native_dialog_show(dialog);
}

void GtkFolderPicker::pick_folder(downloads::FolderChoice done) {
  // An idle source always runs on the loop's thread, while
  // g_main_context_invoke would run it right here on a thread that merely
  // happens to own the context before the loop runs.
  auto* request = new downloads::FolderChoice(std::move(done));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        show_folder_picker(std::move(*static_cast<downloads::FolderChoice*>(data)));
        return G_SOURCE_REMOVE;
      },
      request, [](gpointer data) { delete static_cast<downloads::FolderChoice*>(data); });
}

}  // namespace corvane::platform
