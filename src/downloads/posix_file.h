#pragma once

// Small POSIX building blocks shared by the preference file and the saving
// of downloads. Paths are byte strings; a path holding a NUL byte never
// reaches a system call, since the kernel would read it cut short.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "downloads/file_write_hooks.h"

namespace corvane::downloads {

// Owns one file descriptor and closes it once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  // Closes now and reports close(2)'s error (0 when none): some file systems
  // report a failed write only here.
  int close();

 private:
  int fd_ = -1;
};

// The system's text for an errno value, e.g. "Permission denied".
std::string system_error_text(int error);

bool contains_nul(std::string_view text);

// True when `path` names an existing directory, following symbolic links.
bool is_directory(std::string_view path);

// The whole content of a regular file, or nothing when it is missing,
// unreadable or not a regular file (a FIFO would block the caller).
std::optional<std::string> read_regular_file(std::string_view path);

// Writes every byte, going on after short writes and interruptions.
// Returns 0 or the errno of the failure.
int write_all(int fd, std::span<const std::uint8_t> bytes, const FileWriteHooks& hooks);

// Writes the whole content of the file `from_fd` (read from its start,
// whatever its offset) into `to_fd`. Returns 0 or the errno of the failure.
int copy_all(int from_fd, int to_fd, const FileWriteHooks& hooks);

// Creates a new hidden file ".{stem}.{random}.tmp" in `dir_fd`, exclusively,
// with mode 0666 less the umask. On success `name` holds its name.
// Returns the descriptor or -1 with errno set.
UniqueFd create_hidden_temporary(int dir_fd, std::string_view stem, std::string& name);

}  // namespace corvane::downloads
