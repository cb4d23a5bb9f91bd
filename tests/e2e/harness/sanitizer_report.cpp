#include "harness/sanitizer_report.h"

#include <array>
#include <string_view>

namespace corvane::e2e {

std::map<std::string, std::string> desktop_helper_environment() {
  if (!kSanitizedBuild) return {};
  return {{"ASAN_OPTIONS", "detect_leaks=0"}};
}

std::optional<std::string> sanitizer_report(const std::string& error_output) {
  // The first line of every kind of report: ASan and LSan errors, a signal
  // ASan caught, UBSan's checks, and a sanitizer that could not do its work.
  constexpr std::array<std::string_view, 4> kMarkers = {
      "==ERROR: ", ":DEADLYSIGNAL", ": runtime error: ", "Sanitizer has encountered a fatal error"};
  std::size_t first = std::string::npos;
  for (std::string_view marker : kMarkers) {
    const std::size_t at = error_output.find(marker);
    if (at < first) first = at;
  }
  if (first == std::string::npos) return std::nullopt;
  // From the start of the line the marker is on.
  const std::size_t line = error_output.rfind('\n', first);
  return error_output.substr(line == std::string::npos ? 0 : line + 1);
}

}  // namespace corvane::e2e
