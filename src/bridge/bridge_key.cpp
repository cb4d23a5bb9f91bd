/*
 * Draws the per-start key from getrandom and compares candidate keys against it without an early
 * exit.
 */
#include "bridge/bridge_key.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace corvane::bridge {

Result<BridgeKey> BridgeKey::generate() {
  unsigned char random[32];
  std::size_t filled = 0;
  // getrandom may fill fewer bytes than asked or be interrupted, so it loops until all 32 bytes
  // are set and retries on EINTR.
  while (filled < sizeof random) {
    const ssize_t got = getrandom(random + filled, sizeof random - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return fail("getrandom failed: " + std::generic_category().message(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * sizeof random);
  for (const unsigned char byte : random) {
    // High nibble first, so byte 0xa7 becomes "a7".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return BridgeKey(std::move(text));
}

bool BridgeKey::matches(std::string_view candidate) const {
  // Only the length can end the comparison early.
  if (candidate.size() != text_.size()) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // Differences are ORed together, so every character is read whatever the first mismatch.
    difference |= static_cast<unsigned char>(text_[i] ^ candidate[i]);
  }
  return difference == 0;
}

}  // namespace corvane::bridge
