#pragma once

// The per-start key: every frame's page-script API carries it, and the
// transport accepts no call without it. Drawn from the system's random source
// at each start; never logged.

#include <string>
#include <string_view>

#include "common/result.h"

namespace corvane::bridge {

class BridgeKey {
 public:
  // 256 random bits from getrandom(2), as 64 hexadecimal digits.
  static Result<BridgeKey> generate();

  const std::string& text() const { return text_; }
  // Compares in time independent of where the texts differ.
  bool matches(std::string_view candidate) const;

 private:
  explicit BridgeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace corvane::bridge
