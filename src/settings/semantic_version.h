#pragma once

// Semantic versions (MAJOR.MINOR.PATCH[-PRE][+BUILD], semver 2.0.0).

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace corvane::settings {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without '-', empty when absent
  std::string build;        // without '+', empty when absent

  std::string to_string() const;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Strict parse: numbers without leading zeros, dot-separated identifiers of
// [0-9A-Za-z-], numeric pre-release identifiers without leading zeros.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace corvane::settings
