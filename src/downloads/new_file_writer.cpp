#include "downloads/new_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include "downloads/file_names.h"
#include "downloads/posix_file.h"

namespace corvane::downloads {
namespace {

constexpr std::string_view kNulInName = "file name contained an unexpected NUL byte";

// A file holding all the bytes, not yet under its final name.
struct PendingFile {
  UniqueFd fd;
  // Empty for an unnamed (O_TMPFILE) file, else the hidden name in the folder.
  std::string temporary_name;
};

bool unnamed_temporary_unsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool hard_links_unsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// An entry of any kind under `name`, a dangling symbolic link included,
// makes the name taken. When the lookup itself fails for another reason the
// name counts as free and the link step reports the failure.
bool name_taken(int dir_fd, const std::string& name) {
  struct stat status {};
  return ::fstatat(dir_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

Result<PendingFile> write_temporary(int dir_fd, std::span<const std::uint8_t> bytes,
                                    const FileWriteHooks& hooks) {
  PendingFile pending;
  if (!hooks.without_unnamed_temporary) {
    pending.fd = UniqueFd(::openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!pending.fd.valid() && !unnamed_temporary_unsupported(errno)) {
      return fail(system_error_text(errno));
    }
  }
  if (!pending.fd.valid()) {
    pending.fd = create_hidden_temporary(dir_fd, "download", pending.temporary_name);
    if (!pending.fd.valid()) return fail(system_error_text(errno));
  }
  if (const int error = write_all(pending.fd.get(), bytes, hooks); error != 0) {
    if (!pending.temporary_name.empty()) ::unlinkat(dir_fd, pending.temporary_name.c_str(), 0);
    return fail(system_error_text(error));
  }
  return pending;
}

// Writes the whole content once more into `target_fd`; returns 0 or an errno.
using WriteAgain = std::function<int(int target_fd)>;

// Gives the complete file the name `name` unless something already has it.
// Returns 0, EEXIST when the name is taken, or another errno. A hidden
// temporary that was renamed (not linked) loses its name in `pending`.
int link_under(int dir_fd, PendingFile& pending, const std::string& name,
               const WriteAgain& write_again, const FileWriteHooks& hooks) {
  if (pending.temporary_name.empty()) {
    char fd_path[32];
    std::snprintf(fd_path, sizeof fd_path, "/proc/self/fd/%d", pending.fd.get());
    if (::linkat(AT_FDCWD, fd_path, dir_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // Without /proc, linking the descriptor itself needs CAP_DAC_READ_SEARCH.
    if (::linkat(pending.fd.get(), "", dir_fd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
  }
  const char* temporary = pending.temporary_name.c_str();
  if (!hooks.without_hard_links) {
    if (::linkat(dir_fd, temporary, dir_fd, name.c_str(), 0) == 0) return 0;
    if (!hard_links_unsupported(errno)) return errno;
  }
  // File systems without hard links (FAT on removable drives) can still
  // rename without replacing.
  if (!hooks.without_exclusive_rename) {
    if (::renameat2(dir_fd, temporary, dir_fd, name.c_str(), RENAME_NOREPLACE) == 0) {
      pending.temporary_name.clear();
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
  }
  // Nor that (some FUSE file systems): create the name exclusively and write
  // the bytes once more, removing the file again if that fails.
  UniqueFd target(
      ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!target.valid()) return errno;
  int error = write_again(target.get());
  if (error == 0) error = target.close();
  if (error != 0) ::unlinkat(dir_fd, name.c_str(), 0);
  return error;
}

// Links the complete file under `name` or the first free numbered name and
// drops the temporary name; on failure nothing of it stays in the folder.
Result<std::string> link_under_free_name(int dir_fd, PendingFile& pending, std::string_view name,
                                         const WriteAgain& write_again,
                                         const FileWriteHooks& hooks) {
  auto discard_temporary = [&] {
    if (!pending.temporary_name.empty()) ::unlinkat(dir_fd, pending.temporary_name.c_str(), 0);
  };
  for (std::uint64_t number = 0;; ++number) {
    std::string candidate = numbered_file_name(name, number);
    if (name_taken(dir_fd, candidate)) continue;
    if (hooks.before_link) hooks.before_link(candidate);
    const int error = link_under(dir_fd, pending, candidate, write_again, hooks);
    if (error == EEXIST) continue;
    if (error != 0) {
      discard_temporary();
      return fail(system_error_text(error));
    }
    // The bytes are under their final name now; a hidden name left is only
    // a second link to them.
    discard_temporary();
    if (const int close_error = pending.fd.close(); close_error != 0) {
      ::unlinkat(dir_fd, candidate.c_str(), 0);
      return fail(system_error_text(close_error));
    }
    return candidate;
  }
}

Result<UniqueFd> open_folder(std::string_view folder) {
  if (contains_nul(folder)) return fail(std::string(kNulInName));
  UniqueFd dir(::open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(system_error_text(errno));
  return dir;
}

}  // namespace

Result<std::string> write_new_file(std::string_view folder, std::string_view name,
                                   std::span<const std::uint8_t> bytes,
                                   const FileWriteHooks& hooks) {
  if (contains_nul(name)) return fail(std::string(kNulInName));
  Result<UniqueFd> dir = open_folder(folder);
  if (!dir) return fail(dir.error());

  Result<PendingFile> pending = write_temporary(dir->get(), bytes, hooks);
  if (!pending) return fail(pending.error());
  return link_under_free_name(dir->get(), pending.value(), name, [&](int target_fd) {
    return write_all(target_fd, bytes, hooks);
  }, hooks);
}

Result<std::string> create_temporary_file(std::string_view folder) {
  Result<UniqueFd> dir = open_folder(folder);
  if (!dir) return fail(dir.error());
  std::string name;
  if (!create_hidden_temporary(dir->get(), "download", name).valid()) {
    return fail(system_error_text(errno));
  }
  return name;
}

Result<std::string> name_complete_file(std::string_view folder, std::string_view temporary_name,
                                       std::string_view name, const FileWriteHooks& hooks) {
  if (contains_nul(name) || contains_nul(temporary_name)) return fail(std::string(kNulInName));
  Result<UniqueFd> dir = open_folder(folder);
  if (!dir) return fail(dir.error());
  PendingFile pending{UniqueFd(::openat(dir->get(), std::string(temporary_name).c_str(),
                                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW)),
                      std::string(temporary_name)};
  if (!pending.fd.valid()) {
    const int error = errno;
    ::unlinkat(dir->get(), pending.temporary_name.c_str(), 0);
    return fail(system_error_text(error));
  }
  return link_under_free_name(dir->get(), pending, name, [&](int target_fd) {
    return copy_all(pending.fd.get(), target_fd, hooks);
  }, hooks);
}

}  // namespace corvane::downloads
