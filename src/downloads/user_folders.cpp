/*
 * Resolves per-user folders through the injected Environment. home() prefers HOME over the account
 * record, and config_dir() builds on home(). downloads() reads user-dirs.dirs from config_dir() on
 * every call, passes home() to the parser for "$HOME" values, and falls back to home/Downloads.
 */
#include "downloads/user_folders.h"

#include "downloads/user_dirs_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace corvane::downloads {
namespace {

std::optional<std::string> process_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The home folder of the real user's passwd entry. The buffer grows while the
// entry does not fit (ERANGE), as some directory services return long entries.
std::optional<std::string> passwd_home() {
  // sysconf may answer -1 when the system sets no limit, hence the 1024-byte start.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // Doubling stops at 1 MiB: from 1024 bytes the buffer reaches 1048576, and a further ERANGE
    // falls through to the error check below and gives nothing.
    if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A lookup that finds no entry returns 0 with found null, so both must be checked.
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    return std::string(found->pw_dir);
  }
}

}  // namespace

Environment Environment::system() { return Environment{process_variable, passwd_home}; }

UserFolders::UserFolders(Environment environment) : environment_(std::move(environment)) {}

std::optional<std::filesystem::path> UserFolders::home() const {
  if (auto from_variable = environment_.variable("HOME");
      from_variable && !from_variable->empty()) {
    return std::filesystem::path(*from_variable);
  }
  if (auto from_account = environment_.account_home(); from_account && !from_account->empty()) {
    return std::filesystem::path(*from_account);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> UserFolders::config_dir() const {
  if (auto configured = environment_.variable("XDG_CONFIG_HOME");
      configured && !configured->empty() && configured->front() == '/') {
    return std::filesystem::path(*configured);
  }
  if (auto home_folder = home()) return *home_folder / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> UserFolders::downloads() const {
  // Home is computed once for both the "$HOME" values in the file and the fallback. An absolute
  // entry in the file is still used when no home is known.
  const std::optional<std::filesystem::path> home_folder = home();
  if (auto config = config_dir()) {
    std::ifstream file(*config / "user-dirs.dirs", std::ios::binary);
    if (file) {
      std::ostringstream contents;
      contents << file.rdbuf();
      if (auto named = user_dir_entry(contents.str(), "XDG_DOWNLOAD_DIR",
                                      home_folder.value_or(std::filesystem::path()))) {
        return named;
      }
    }
  }
  if (home_folder) return *home_folder / "Downloads";
  return std::nullopt;
}

}  // namespace corvane::downloads
