/*
 * Shows a modal message box with one OK button and runs the caller's callback once it is answered.
 */
#include "platform/message_dialog.h"

#include <utility>

namespace corvane::platform {
namespace {

// Runs for any response, OK or a dismissal alike. The callback runs, is freed and the dialog
// destroyed, so it runs once per dialog.
void on_response(GtkDialog* dialog, int, gpointer data) {
  auto* closed = static_cast<std::function<void()>*>(data);
  (*closed)();
  delete closed;
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace

void show_message(GtkWindow* parent, const std::string& title, const std::string& message,
                  std::function<void()> closed) {
  // GtkMessageDialog is GTK 4.8's message box (GtkAlertDialog needs 4.10).
  const bool titled = !title.empty();
  // With a title, the title is the primary text and the message the secondary; without one, the
  // message alone is primary. Both go through "%s", so neither is read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", titled ? title.c_str() : message.c_str());
  if (titled) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(&on_response),
                   new std::function<void()>(std::move(closed)));
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace corvane::platform
