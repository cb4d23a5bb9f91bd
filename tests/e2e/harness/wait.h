#pragma once

// The one way the end-to-end tests wait for something to happen: poll a
// condition until it holds or the time is up. To show that something did
// NOT happen, wait for a later event that would have come after it instead
// of sleeping.

#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>

namespace corvane::e2e {

using namespace std::chrono_literals;

// Calls `probe` every `interval` until it returns a value that tests true,
// and returns that value; after `timeout` returns the last (false) one.
// `probe` returns a bool, an optional or a container with `empty()`.
template <class Probe>
auto wait_until(Probe probe, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval = 50ms) -> decltype(probe()) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto value = probe();
    bool held = false;
    if constexpr (requires { value.empty(); }) {
      held = !value.empty();
    } else {
      held = static_cast<bool>(value);
    }
    if (held || std::chrono::steady_clock::now() >= deadline) return value;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace corvane::e2e
