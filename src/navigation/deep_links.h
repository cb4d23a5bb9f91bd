#pragma once

// The deep-link record: links of the shell's own URL scheme that the desktop
// hands the running shell. Each delivery is announced on the event bus as
// "deep-link://new-url" (a JSON array of the links, in order) and then becomes
// the current links. The record is empty until the first delivery.

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/event_bus.h"
#include "common/names.h"

namespace corvane::navigation {

inline constexpr std::string_view kDeepLinkScheme = "corvane";

// The arguments whose scheme (the text before the first ":", in any letter
// case) is one of `schemes`, as given and in order; everything else (file
// names, options, other schemes) is dropped. Whether a link is a valid URL is
// for the listeners to judge: an event that carries a malformed link is
// announced as it came.
std::vector<std::string> deep_links_among(std::span<const std::string> arguments,
                                          std::span<const std::string> schemes);

// The event payload: a JSON array of the links. Bytes that are not UTF-8
// become U+FFFD, so the payload is always valid JSON text.
std::string deep_link_payload(std::span<const std::string> links);

// Thread-safe: deliveries and reads may come from any thread; listeners run on
// the delivering thread, without the record's lock held.
class DeepLinks {
 public:
  // `schemes` in lower case.
  explicit DeepLinks(std::vector<std::string> schemes = {std::string(kDeepLinkScheme)});

  // Announces the links among `arguments` on `bus`, then records them as the
  // current links. Arguments without any link of the shell's schemes change
  // nothing.
  void deliver(const EventBus& bus, std::span<const std::string> arguments);

  // The most recently delivered links; nothing before the first delivery.
  std::optional<std::vector<std::string>> current() const;

 private:
  const std::vector<std::string> schemes_;
  mutable std::mutex mutex_;
  std::optional<std::vector<std::string>> current_;
};

}  // namespace corvane::navigation
