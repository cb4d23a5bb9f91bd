#include "platform/gtk_folder_picker.h"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <utility>

#include "downloads/unicode_text.h"

namespace corvane::platform {
namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// One open picker: owns the dialog until it answers.
struct PickerSession {
  std::unique_ptr<GtkFileChooserNative, ObjectUnref> dialog;
  std::function<void(std::optional<std::string>)> done;
};

std::optional<std::string> chosen_folder(GtkFileChooser* chooser) {
  std::unique_ptr<GFile, ObjectUnref> file(gtk_file_chooser_get_file(chooser));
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

void show_folder_picker(std::function<void(std::optional<std::string>)> done) {
  auto session = std::make_unique<PickerSession>();
  session->dialog.reset(gtk_file_chooser_native_new(
      nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr));
  session->done = std::move(done);
  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(session->dialog.get());
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), session.release());
  gtk_native_dialog_show(dialog);
}

std::optional<std::string> GtkFolderPicker::pick_folder() {
  if (g_main_context_is_owner(g_main_context_default())) {
    g_warning("the folder picker was asked for on the main thread, which must show it");
    return std::nullopt;
  }
  using Answer = std::optional<std::string>;
  auto answer = std::make_shared<std::promise<Answer>>();
  std::future<Answer> future = answer->get_future();

  // An idle source always runs on the loop's thread, while
  // g_main_context_invoke would run it right here if no loop owned the
  // context yet.
  auto* request = new std::function<void()>([answer] {
    show_folder_picker([answer](Answer chosen) { answer->set_value(std::move(chosen)); });
  });
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      request, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });

  try {
    return future.get();
  } catch (const std::future_error&) {
    // The picker went away unanswered (the loop shut down): a cancel.
    return std::nullopt;
  }
}

}  // namespace corvane::platform
