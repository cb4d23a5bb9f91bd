/*
 * POSIX helpers shared by the preference and file writers: a move-only descriptor owner, error
 * text, path tests, whole-file reading, looping writes and copies, and exclusive creation of
 * hidden temporary names. Functions returning int give 0 or an errno value rather than throwing.
 * In this code write_all is the one place the test write hook is applied, so copy_all goes through
 * it too.
 */
#include "downloads/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <system_error>

namespace corvane::downloads {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The current descriptor is closed before taking over the other one. A self-move is skipped,
    // so an object never closes its own descriptor.
    close();
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() { close(); }

// Gives up ownership without closing; whoever takes the number must close it.
int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int UniqueFd::close() {
  if (fd_ < 0) return 0;
  // Linux releases the descriptor even when close fails; never retry it.
  const int result = ::close(release());
  // errno is read right after ::close, before another call can overwrite it.
  return result == 0 ? 0 : errno;
}

std::string system_error_text(int error) { return std::system_category().message(error); }

bool contains_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool is_directory(std::string_view path) {
  // Empty text or text with a NUL is refused before making a C string, which would be cut at the
  // NUL; stat follows symbolic links.
  if (path.empty() || contains_nul(path)) return false;
  struct stat status {};
  return ::stat(std::string(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::string> read_regular_file(std::string_view path) {
  if (path.empty() || contains_nul(path)) return std::nullopt;
  // O_NONBLOCK stops opening a FIFO from blocking, O_NOCTTY stops a terminal from becoming the
  // controlling one, and the fstat check then refuses anything that is not a regular file.
  UniqueFd file(::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;

  std::string content;
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    // End of file returns what was read, so an empty file gives an empty string, not nothing.
    if (count == 0) return content;
    content.append(chunk, static_cast<std::size_t>(count));
  }
}

int write_all(int fd, std::span<const std::uint8_t> bytes, const FileWriteHooks& hooks) {
  // Linux moves at most this much per write(2) call anyway.
  constexpr std::size_t kMaxPerCall = 0x7ffff000;
  while (!bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), kMaxPerCall);
    const ssize_t written =
        hooks.write ? hooks.write(fd, bytes.data(), size) : ::write(fd, bytes.data(), size);
    if (written < 0) {
      // An interrupted call wrote nothing, so the same chunk is tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    // A regular file that accepts nothing is full.
    if (written == 0) return ENOSPC;
    // A short write moves past the accepted bytes and sends the rest in the next round.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

int copy_all(int from_fd, int to_fd, const FileWriteHooks& hooks) {
  std::uint8_t chunk[1 << 16];
  for (off_t offset = 0;;) {
    // pread at an explicit offset leaves the source descriptor's own position alone, so every copy
    // starts at byte 0.
    const ssize_t count = ::pread(from_fd, chunk, sizeof chunk, offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) return 0;
    const std::span<const std::uint8_t> read{chunk, static_cast<std::size_t>(count)};
    if (const int error = write_all(to_fd, read, hooks); error != 0) return error;
    offset += count;
  }
}

UniqueFd create_hidden_temporary(int dir_fd, std::string_view stem, std::string& name) {
  // Each thread has its own generator, seeded once, so threads never share its state.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  constexpr int kAttempts = 64;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char suffix[17];
    constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t value = generator();
    // Sixteen hex digits, lowest nibble first, come from one 64-bit draw; with stem "download" the
    // name is ".download.<16 hex digits>.tmp".
    for (int i = 0; i < 16; ++i, value >>= 4) suffix[i] = kDigits[value & 0xFu];
    suffix[16] = '\0';
    std::string candidate = ".";
    candidate += stem;
    candidate += '.';
    candidate += suffix;
    candidate += ".tmp";
    UniqueFd file(::openat(dir_fd, candidate.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (file.valid()) {
      name = std::move(candidate);
      return file;
    }
    // Only a name collision is retried; any other error ends the attempts.
    if (errno != EEXIST) return UniqueFd();
  }
  // After 64 collisions the caller sees EEXIST, the same error the last open gave.
  errno = EEXIST;
  return UniqueFd();
}

}  // namespace corvane::downloads
