#pragma once

// Names that several parts of the shell must agree on, defined once.

#include <string_view>

namespace corvane {

// The only window, and the one web view it holds, carry this label. The
// permission set matches windows by it and the sign-in return finds the
// window by it.
inline constexpr std::string_view kMainWindowLabel = "main";

// The application-wide event announcing links of the shell's own URL scheme;
// its payload is a JSON array of the links, in the order they arrived.
inline constexpr std::string_view kDeepLinkEvent = "deep-link://new-url";

}  // namespace corvane
