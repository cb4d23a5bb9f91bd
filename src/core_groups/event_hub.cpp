/*
 * Keeps page listeners of events in one vector guarded by a mutex and sends events on channels the
 * pages opened. listen checks the name and opens the channel for the page before storing a
 * listener. unlisten removes one listener, and forget_webview removes all of a web view's
 * listeners. emit matches listeners by name and by an optional window or web view target.
 */
#include "core_groups/event_hub.h"

#include <algorithm>

namespace corvane::core_groups {
namespace {

bool is_event_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '/' || c == ':' || c == '_';
}

}  // namespace

Result<void> check_event_name(std::string_view event) {
  if (event.empty() || !std::all_of(event.begin(), event.end(), is_event_character)) {
    return fail("event names must not be empty and hold only letters, digits, `-`, `/`, `:` and `_`");
  }
  return {};
}

Result<ListenerId> EventHub::listen(std::string event, ChannelId channel,
                                    const PageIdentity& page) {
  if (auto named = check_event_name(event); !named) return fail(named.error());
  // The channel is opened before the lock is taken and before an id is spent, so a refused channel
  // leaves the listener list and the counter untouched.
  if (auto opened = channels_.open(channel, page); !opened) return fail(opened.error());
  std::lock_guard lock(mutex_);
  // Pre-increment makes the first id 1.
  const ListenerId id = ++last_id_;
  listeners_.push_back({id, std::move(event), channel, page});
  return id;
}

void EventHub::unlisten(std::string_view event, ListenerId id, const PageIdentity& page) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& listener) {
    // Id, event name and page must all match, so one page cannot remove another page's listener
    // that has the same id.
    return listener.id == id && listener.event == event && listener.page == page;
  });
}

void EventHub::emit(std::string_view event, const nlohmann::json& payload,
                    std::optional<std::string_view> target) {
  std::vector<std::pair<ChannelId, nlohmann::json>> deliveries;
  {
    // Messages are gathered under the lock and sent after it is released, so channels_.send never
    // runs with mutex_ held.
    std::lock_guard lock(mutex_);
    for (const Listener& listener : listeners_) {
      if (listener.event != event) continue;
      if (target && listener.page.window_label != *target &&
          listener.page.webview_label != *target) {
        continue;
      }
      // Each listener gets its own message carrying its own id beside the shared payload.
      deliveries.emplace_back(listener.channel,
                              nlohmann::json{{"event", listener.event},
                                             {"id", listener.id},
                                             {"payload", payload}});
    }
  }
  for (auto& [channel, message] : deliveries) channels_.send(channel, std::move(message));
}

void EventHub::forget_webview(const std::string& webview_label) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& listener) {
    return listener.page.webview_label == webview_label;
  });
}

}  // namespace corvane::core_groups
