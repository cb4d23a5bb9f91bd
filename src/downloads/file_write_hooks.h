#pragma once

// Points where tests step into the store's file writes: a failing or
// interrupted write, another program taking a name at the worst moment, a
// file system without unnamed temporary files.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace corvane::downloads {

struct FileWriteHooks {
  // Stands in for write(2): may write less than asked, or fail with -1 and errno.
  // Empty: the system call.
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  // Runs after a candidate name was found free and before the file is linked
  // under it.
  std::function<void(const std::string& candidate_name)> before_link;
  // Act as on a file system without unnamed temporary files, without hard
  // links too, and without renaming that refuses to replace: each takes the
  // next fallback route.
  bool without_unnamed_temporary = false;
  bool without_hard_links = false;
  bool without_exclusive_rename = false;
};

}  // namespace corvane::downloads
