#pragma once

#include <optional>
#include <string>

namespace corvane::downloads {

// The native folder picker. The platform implementation shows it on the main
// thread; `pick_folder` is called from a worker thread and blocks until the
// user closes the picker.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;

  // The chosen folder in the platform's display form (invalid UTF-8 replaced
  // by U+FFFD), or nothing when the user cancelled.
  virtual std::optional<std::string> pick_folder() = 0;
};

}  // namespace corvane::downloads
