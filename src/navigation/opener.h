#pragma once

// Hands an address to the desktop's default handler for it (the user's browser
// for web addresses), with no particular application chosen.

#include <string>

#include "common/result.h"

namespace corvane::navigation {

class Opener {
 public:
  virtual ~Opener() = default;
  // Starts the handler and returns without waiting for it. The result only
  // tells whether the hand-over failed; callers in the shell ignore it.
  virtual Result<void> open(const std::string& address) = 0;
};

}  // namespace corvane::navigation
