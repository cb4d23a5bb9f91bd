/*
 * Finds the memory use of a process and all its descendants by scanning /proc. Each numeric /proc
 * entry's stat file gives the command name, state and parent pid. Each process's parent chain is
 * then walked up to see whether it reaches the root. Only processes in that subtree that are still
 * readable have their PSS taken from smaps_rollup. total_pss_kib adds these up. Zombies, and
 * processes that end while being read, are left out.
 */
#include "process_memory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace corvane::bench {
namespace {

// The fields of /proc/<pid>/stat that the tree walk needs.
struct StatLine {
  std::string command;
  pid_t parent = 0;
};

// "pid (comm) state ppid ...": comm may hold spaces and parentheses, so the
// fields after it are read from the last ')'.
bool read_stat(pid_t pid, StatLine& out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  // The text after the last ')' starts with " S 1234 ...": first the state letter, then the parent
  // pid.
  std::istringstream rest(line.substr(close + 1));
  char state = 0;
  rest >> state >> out.parent;
  out.command = line.substr(open + 1, close - open - 1);
  // Zombies have already released their memory, so they are left out like processes that failed to
  // read.
  return !rest.fail() && state != 'Z';
}

long read_pss_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    // A line such as "Pss:   2048 kB" gives 2048. The result is -1 if the file is unreadable or
    // has no Pss line.
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return -1;
}

}  // namespace

std::vector<ProcessMemory> process_tree_memory(pid_t root) {
  std::map<pid_t, StatLine> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Skips non-pid entries such as "self" or "meminfo".
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (StatLine stat; read_stat(pid, stat)) processes.emplace(pid, std::move(stat));
  }
  std::vector<ProcessMemory> tree;
  for (const auto& [pid, stat] : processes) {
    bool below_root = false;
    // The root itself counts, because each process checks its own pid before moving to its parent.
    // The walk stops at pid 1, at 0, or at a parent that was not recorded.
    for (pid_t at = pid; at > 1 && !below_root;) {
      below_root = at == root;
      const auto parent = processes.find(at);
      at = parent == processes.end() ? 0 : parent->second.parent;
    }
    if (!below_root) continue;
    // A process that ended after its stat was read has no readable PSS and is dropped.
    if (const long pss = read_pss_kib(pid); pss >= 0) tree.push_back({pid, stat.command, pss});
  }
  return tree;
}

long total_pss_kib(const std::vector<ProcessMemory>& tree) {
  long total = 0;
  for (const ProcessMemory& process : tree) total += process.pss_kib;
  return total;
}

}  // namespace corvane::bench
