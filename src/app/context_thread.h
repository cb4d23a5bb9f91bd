#pragma once

// Runs a task on a new thread with a given stack size and name, and waits for
// it: start-up builds the settings record this way (8 MiB of stack, off the
// main thread).

#include <cstddef>
#include <functional>
#include <string>

#include "common/result.h"

namespace corvane::app {

inline constexpr std::size_t kContextStackSize = 8388608;  // 8 MiB
inline constexpr const char* kContextThreadName = "build-context";

// Fails only when the thread cannot be created; the message is the system's
// reason. `name` is cut to the 15 bytes a thread name holds.
Result<void> run_on_thread(std::size_t stack_size, const std::string& name,
                           const std::function<void()>& task);

}  // namespace corvane::app
