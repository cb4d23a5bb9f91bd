/*
 * Filters the command line down to deep links, using a case-blind byte comparison against
 * "corvane:" and a builder that keeps argv[0] and the matching arguments, ending with the nullptr
 * an argv needs.
 */
#include "app/command_line.h"

#include <cctype>

namespace corvane::app {

bool is_deep_link_argument(std::string_view argument) {
  constexpr std::string_view kScheme = "corvane:";
  if (argument.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(argument[i])) != kScheme[i]) return false;
  }
  return true;
}

std::vector<char*> toolkit_arguments(int argc, char** argv) {
  std::vector<char*> kept;
  if (argc > 0) kept.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    if (is_deep_link_argument(argv[i])) kept.push_back(argv[i]);
  }
  kept.push_back(nullptr);
  return kept;
}

}  // namespace corvane::app
