#pragma once

// Processes the shell leaves behind. The test process makes itself a child
// subreaper, so every descendant of the shell that outlives it (the engine's
// web and network processes) is re-parented to the test and can be seen here.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace corvane::e2e {

using namespace std::chrono_literals;

void become_subreaper();

struct ChildProcess {
  pid_t pid;
  std::string command;
};

// Live children of the test process (reaping the ones that already ended),
// waiting up to `timeout` for none to remain. Empty means none is left.
std::vector<ChildProcess> remaining_children(std::chrono::milliseconds timeout = 10s);

}  // namespace corvane::e2e
