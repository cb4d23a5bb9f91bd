#pragma once

// Fixtures shared by the download store's tests: a scratch folder removed
// afterwards, a fake user environment, small file helpers and a way to run a
// step as an unprivileged user or in a child process.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "downloads/folder_picker.h"
#include "downloads/user_folders.h"

namespace corvane::downloads::testing {

// A fresh folder under the test temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// An environment with the given variables and account home, nothing else.
Environment fake_environment(std::map<std::string, std::string> variables,
                             std::optional<std::string> account_home = std::nullopt);

// A picker that answers at once with a fixed choice and counts its calls.
class FakePicker : public FolderPicker {
 public:
  explicit FakePicker(std::optional<std::string> answer) : answer_(std::move(answer)) {}
  void pick_folder(FolderChoice done) override {
    ++calls;
    done(answer_);
  }
  int calls = 0;

 private:
  std::optional<std::string> answer_;
};

void write_text(const std::filesystem::path& file, const std::string& content);
std::string read_text(const std::filesystem::path& file);
// Names of every entry in `folder`, hidden ones included, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder);
mode_t current_umask();

// Runs `step` in a forked child and returns what it returned; "child died"
// when the child ended without answering.
std::string in_child(const std::function<std::string()>& step);
// Runs `step` as the unprivileged user "nobody" (in a child) when the tests
// run as root, since root writes through any permission bits; else directly.
std::string as_unprivileged_user(const std::function<std::string()>& step);

}  // namespace corvane::downloads::testing
