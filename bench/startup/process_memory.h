#pragma once

// Memory of a whole process tree as the host's /proc shows it. Processes the
// engine starts in a bubblewrap sandbox live in a pid namespace of their own,
// but the host /proc still lists them, with host pids and their bwrap parents,
// so following parent links from the root finds every one of them.

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::bench {

struct ProcessMemory {
  pid_t pid = 0;
  std::string command;  // the process's comm name
  long pss_kib = 0;     // proportional set size, from smaps_rollup
};

// `root` and every live descendant of it; processes that end while being
// read are left out.
std::vector<ProcessMemory> process_tree_memory(pid_t root);

long total_pss_kib(const std::vector<ProcessMemory>& tree);

}  // namespace corvane::bench
