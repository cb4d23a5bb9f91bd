/*
 * Lists the test process's own children from /proc and waits for them to go; once the subreaper
 * flag is set, orphaned descendants of the shell are re-parented here and so show up as children.
 */
#include "harness/processes.h"
#include "harness/wait.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvane::e2e {
namespace {

// Children of this process from /proc, zombies reaped on the way.
std::vector<ChildProcess> live_children() {
  std::vector<ChildProcess> children;
  const pid_t self = getpid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; comm may hold spaces, so parse from the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != self) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    // A child that has ended stays in /proc as a zombie until it is waited for; reaping it here
    // takes it out of later scans.
    if (state == 'Z') {
      waitpid(pid, nullptr, WNOHANG);
      continue;
    }
    const auto open = line.find('(');
    children.push_back({pid, line.substr(open + 1, close - open - 1)});
  }
  return children;
}

}  // namespace

// With PR_SET_CHILD_SUBREAPER, orphaned descendants re-parent to this process instead of to init.
void become_subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

std::vector<ChildProcess> remaining_children(std::chrono::milliseconds timeout) {
  std::vector<ChildProcess> children;
  wait_until(
      [&] {
        children = live_children();
        return children.empty();
      },
      timeout);
  return children;
}

}  // namespace corvane::e2e
