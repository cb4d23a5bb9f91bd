#pragma once

// What AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer wrote in
// a program's standard error. In the `asan` build the shell and the helper
// programs are instrumented, but their standard error goes to a file the case
// may never read; the harness turns any report found there into a failure.

#include <map>
#include <optional>
#include <string>

namespace corvane::e2e {

// True in a build made with -fsanitize=address (the `asan` preset).
constexpr bool kSanitizedBuild =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// The environment variables to set for a GTK program that stands in for part
// of the desktop (the drag source, the picker probe). Tracing every
// allocation through the uninstrumented GTK stack, as the shell's leak
// reports need, slows such a program below a user's pace, and their own leaks
// are not what the cases check (the shell's are, the picker's code included).
// Empty outside the sanitizer build.
std::map<std::string, std::string> desktop_helper_environment();

// The text from the first sanitizer report in `error_output` to its end;
// nothing when there is none.
std::optional<std::string> sanitizer_report(const std::string& error_output);

}  // namespace corvane::e2e
