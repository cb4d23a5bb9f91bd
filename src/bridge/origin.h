#pragma once

#include <span>
#include <string>
#include <string_view>

namespace corvane::bridge {

// The built-in pages' origin: the shell's own page scheme.
inline constexpr std::string_view kLocalOriginBase = "corvane-app://localhost";

// Where a call comes from: the shell's built-in pages, or a remote page with its address.
struct Origin {
  enum class Kind { local, remote };
  Kind kind = Kind::remote;
  std::string address;  // the calling page's address as reported

  bool is_local() const { return kind == Kind::local; }
};

// Local when the address has the scheme and host of `local_base`, or lies under
// it (same scheme, host and port), or has a scheme that a feature declared as
// its own; remote otherwise (an address that does not parse is remote too).
Origin classify_origin(std::string_view address, std::string_view local_base = kLocalOriginBase,
                       std::span<const std::string> feature_schemes = {});

}  // namespace corvane::bridge
