#pragma once

// The folder picker as GTK shows it: a native file chooser in select-folder
// mode with the platform's defaults (no title, starting folder, filters or
// parent window).

#include <functional>
#include <optional>
#include <string>

#include "downloads/folder_picker.h"

namespace corvane::platform {

class GtkFolderPicker final : public downloads::FolderPicker {
 public:
  // Any thread: hands the picker to the main loop and returns at once. `done`
  // runs on the main thread when the picker closes (show_folder_picker).
  void pick_folder(downloads::FolderChoice done) override;
};

// Main thread only: shows the picker and calls `done` there once, when it
// closes, with the chosen folder's path in display form (invalid UTF-8
// replaced by U+FFFD), or nothing for any answer but accept.
void show_folder_picker(downloads::FolderChoice done);

}  // namespace corvane::platform
