#include "bridge/label_pattern.h"

#include <fnmatch.h>

#include <string>

namespace corvane::bridge {

bool label_matches(std::string_view pattern, std::string_view label) {
  // fnmatch wants NUL-terminated texts; a label holding NUL can't match.
  if (pattern.find('\0') != std::string_view::npos || label.find('\0') != std::string_view::npos) {
    return false;
  }
  // Flags 0: `*` also crosses '/' and '.', and case matters.
  return fnmatch(std::string(pattern).c_str(), std::string(label).c_str(), 0) == 0;
}

}  // namespace corvane::bridge
