#pragma once

// Channels stream data from the shell to a page. The page side names a
// channel by a number it picked and passes it to a command that streams (for
// instance event|listen); the command opens the channel for the calling page.
// The page then fetches what was sent with "plugin:__bridge|fetch_channel_data"
// {"id": <channel>}: a fetch answers at once with the messages waiting (a JSON
// array), or waits until the next one is sent; a closed channel answers null.
//
// A channel belongs to the page that opened it: its web view and its origin.
// A fetch from elsewhere, or of an id never opened, is an error reply. At most
// kMaxQueued messages wait for a page that stops fetching; older ones are
// dropped first. Any thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/reply.h"
#include "common/result.h"

namespace corvane::core_groups {

using ChannelId = std::uint64_t;

// The page a channel or listener belongs to.
struct PageIdentity {
  std::string window_label;
  std::string webview_label;
  std::string origin;

  friend bool operator==(const PageIdentity&, const PageIdentity&) = default;
};

class ChannelTable {
 public:
  static constexpr std::size_t kMaxQueued = 4096;

  // Opens `id` for `page`; already open for the same page is fine.
  Result<void> open(ChannelId id, const PageIdentity& page);
  bool is_open(ChannelId id) const;
  // Queues `message` for the channel's next fetch; nothing when it is closed.
  void send(ChannelId id, nlohmann::json message);
  // Answers now with the queued messages, or parks `reply` until one is sent.
  // A fetch parked before is answered with an empty array.
  void fetch(ChannelId id, const PageIdentity& page, bridge::ReplyHandle reply);
  // Closes `id`; a parked fetch is answered null.
  void close(ChannelId id);
  // Closes every channel of a web view (its page went away).
  void close_webview(const std::string& webview_label);

 private:
  struct Channel {
    PageIdentity page;
    std::deque<nlohmann::json> queued;
    std::optional<bridge::ReplyHandle> parked;
  };
  mutable std::mutex mutex_;
  std::map<ChannelId, Channel> channels_;
};

// The largest channel id the page side picks: integers a JS number holds exactly.
inline constexpr ChannelId kLargestChannelId = (ChannelId{1} << 53) - 1;

}  // namespace corvane::core_groups
