#pragma once

// The desktop's opener: hands an address to the default handler the user's
// desktop has for its scheme (GIO's default-application lookup, mimeapps.list).

#include <string>

#include "navigation/opener.h"

namespace corvane::platform {

// Threading: main thread only. The launch is asynchronous: `open` returns as
// soon as the hand-over has started and never waits for the handler; a
// failure reported later (no handler, the program did not start) is dropped.
class DesktopOpener final : public navigation::Opener {
 public:
  Result<void> open(const std::string& address) override;
};

}  // namespace corvane::platform
