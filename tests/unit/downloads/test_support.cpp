/*
 * Provides the test helpers: a temporary folder that deletes itself, an Environment answering from
 * a fixed map, whole-file text read and write, sorted folder listings, a umask query, and running
 * a step in a forked child or as an unprivileged user. in_child carries the step's string answer
 * back over a pipe. That lets as_unprivileged_user drop root privileges for good inside the child
 * while the test process keeps its own.
 */
#include "test_support.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace corvane::downloads::testing {

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable buffer
  // ending in exactly those six characters.
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / "dl-XXXXXX").native();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Only error_code overloads are used, so the destructor never throws. Any failure is ignored.
  std::error_code ignored;
  // Folders a test made read-only must be writable again to be emptied.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored)) {
    // Symlinks are skipped so that permissions are only changed on folders inside the scratch
    // tree. The add option restores owner bits without clearing any others.
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

Environment fake_environment(std::map<std::string, std::string> variables,
                             std::optional<std::string> account_home) {
  // The map is moved into the lambda, so the Environment does not depend on the caller's map. The
  // account home is captured by copy.
  return Environment{
      [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
      },
      [account_home] { return account_home; }};
}

void write_text(const std::filesystem::path& file, const std::string& content) {
  // Binary and truncating, so the file holds exactly the content and nothing left from before.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().native());
  }
  // Sorted so that comparisons do not depend on the order in which the directory is listed.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t current_umask() {
  // The mask can only be read by setting it, so it is set to 0 for a moment and the old value put
  // back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string in_child(const std::function<std::string()>& step) {
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  // The child closes its read end, writes the answer in a loop that copes with partial writes, and
  // then leaves with _exit, so test teardown and atexit handlers never run in it.
  if (child == 0) {
    ::close(channel[0]);
    const std::string answer = step();
    std::size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t n = ::write(channel[1], answer.data() + sent, answer.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  // The parent has closed its write end, so read reaches end-of-file once the child's end closes.
  std::string answer;
  char chunk[512];
  for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // An empty answer counts as real only when the child exited with status 0. Otherwise the result
  // is "child died".
  if (answer.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return "child died";
  return answer;
}

std::string as_unprivileged_user(const std::function<std::string()>& step) {
  // Without root, permission bits already apply, so the step runs here in this process.
  if (::geteuid() != 0) return step();
  return in_child([&step]() -> std::string {
    constexpr uid_t kNobody = 65534;
    // Supplementary groups and gid are dropped before the uid, because after setuid the process
    // could no longer change them. 65534 is used for both the uid and the gid.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      return "could not drop privileges";
    }
    return step();
  });
}

}  // namespace corvane::downloads::testing
