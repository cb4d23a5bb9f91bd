#pragma once

// Page listeners of events. A page listens to an event name with a channel of
// its own; every event of that name emitted afterwards, by a page or by the
// shell (drags over the web view, deep links), is sent on the channel as
//   {"event": <name>, "id": <listener id>, "payload": <JSON value>}
// until the page unlistens. Any thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core_groups/channels.h"

namespace corvane::core_groups {

using ListenerId = std::uint32_t;

// Event names: non-empty, of letters, digits and "-", "/", ":", "_".
Result<void> check_event_name(std::string_view event);

class EventHub {
 public:
  explicit EventHub(ChannelTable& channels) : channels_(channels) {}

  // Registers a listener of `event` for `page`, sending on `channel` (opened
  // for the page).
  Result<ListenerId> listen(std::string event, ChannelId channel, const PageIdentity& page);
  // Removes the listener `id` of `event` that `page` registered; an unknown
  // listener is no error (it may have gone with its page).
  void unlisten(std::string_view event, ListenerId id, const PageIdentity& page);
  // Sends the event to every listener of it, or only to those in the window
  // or web view labelled `target`.
  void emit(std::string_view event, const nlohmann::json& payload,
            std::optional<std::string_view> target = std::nullopt);
  // Drops the listeners of a web view whose page went away.
  void forget_webview(const std::string& webview_label);

 private:
  struct Listener {
    ListenerId id;
    std::string event;
    ChannelId channel;
    PageIdentity page;
  };
  ChannelTable& channels_;
  std::mutex mutex_;
  std::vector<Listener> listeners_;
  ListenerId last_id_ = 0;
};

}  // namespace corvane::core_groups
