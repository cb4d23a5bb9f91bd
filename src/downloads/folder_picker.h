#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane::downloads {

// The chosen folder in the platform's display form (invalid UTF-8 replaced
// by U+FFFD), or nothing when the user cancelled.
using FolderChoice = std::function<void(std::optional<std::string> chosen)>;

// The native folder picker. Asynchronous: no thread waits while it is open.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;

  // Shows the picker and returns at once; `done` runs exactly once, when the
  // user closes it. The platform implementation states its threads.
  virtual void pick_folder(FolderChoice done) = 0;
};

}  // namespace corvane::downloads
