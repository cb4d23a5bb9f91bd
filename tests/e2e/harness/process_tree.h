#pragma once

// The processes below one process, read from /proc: the engine's helper
// processes of the shell under test, for tests that end one of them.

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace corvane::e2e {

// Every live descendant of `root` whose name (/proc/<pid>/comm, at most 15
// characters) starts with `name`.
std::vector<pid_t> descendants_named(pid_t root, std::string_view name);

}  // namespace corvane::e2e
