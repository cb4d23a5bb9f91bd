/*
 * Finds the processes below one process from a single snapshot of /proc, a map from pid to parent
 * and name, by walking each entry's parent chain upward.
 */
#include "harness/process_tree.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>

namespace corvane::e2e {
namespace {

struct ProcessEntry {
  pid_t parent = 0;
  std::string name;
};

std::map<pid_t, ProcessEntry> all_processes() {
  std::map<pid_t, ProcessEntry> processes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    const auto close = line.rfind(')');
    const auto open = line.find('(');
    if (close == std::string::npos || open == std::string::npos) continue;
    // Parsing starts two characters past the last ')', at the state; for "12 (a) b) S 1" the name
    // is "a) b", the state 'S' and the parent 1.
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    processes[static_cast<pid_t>(std::stol(id))] = {parent, line.substr(open + 1, close - open - 1)};
  }
  return processes;
}

}  // namespace

std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  const std::map<pid_t, ProcessEntry> processes = all_processes();
  std::vector<pid_t> found;
  for (const auto& [pid, entry] : processes) {
    // Walk up to the root (or to the top); the tree is shallow.
    for (pid_t up = entry.parent; up > 1;) {
      if (up == root) {
        if (entry.name.rfind(name, 0) == 0) found.push_back(pid);
        break;
      }
      const auto parent = processes.find(up);
      if (parent == processes.end()) break;
      up = parent->second.parent;
    }
  }
  return found;
}

}  // namespace corvane::e2e
