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
  // Any thread except the one running the default main context: hands the
  // picker to the main loop and blocks until the user closes it. Called on
  // the main thread it would wait for itself forever, so it refuses there
  // and answers nothing.
  std::optional<std::string> pick_folder() override;
};

// Main thread only: shows the picker and calls `done` there once, when it
// closes, with the chosen folder's path in display form (invalid UTF-8
// replaced by U+FFFD), or nothing for any answer but accept.
void show_folder_picker(std::function<void(std::optional<std::string>)> done);

}  // namespace corvane::platform
