#pragma once

// A compiled component regular expression (PCRE2 with JIT where available).
// Source texts are in the script language's syntax; see
// pattern_regexp_syntax.h for the rewrite. Instances are immutable and may be
// shared between threads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace corvane::url::pattern {

class CompiledRegexp {
 public:
  static Result<CompiledRegexp> compile(std::string_view script_source, bool ignore_case);

  // Capture groups 1..n of a successful match; an unset group is nullopt.
  using Groups = std::vector<std::optional<std::string>>;

  // nullopt when `input` does not match. A failure means the matcher gave up
  // (step or memory limit, reached by pathological custom expressions).
  Result<std::optional<Groups>> exec(std::string_view input) const;

 private:
  struct Code;
  explicit CompiledRegexp(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::shared_ptr<const Code> code_;
};

}  // namespace corvane::url::pattern
