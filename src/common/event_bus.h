#pragma once

// Application-wide events with JSON payloads. Listeners run on the announcing
// thread, one after another, in registration order.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

class EventBus {
 public:
  using Listener = std::function<void(std::string_view payload_json)>;
  using ListenerId = std::uint64_t;

  ListenerId listen(std::string event, Listener listener) {
    std::lock_guard lock(mutex_);
    const ListenerId id = ++last_id_;
    entries_.push_back({id, std::move(event), std::make_shared<Listener>(std::move(listener))});
    return id;
  }

  void unlisten(ListenerId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
  }

  // Runs every listener of `event` registered at this moment. The lock is not
  // held while listeners run, so a listener may register or emit in turn.
  void emit(std::string_view event, std::string_view payload_json) const {
    std::vector<std::shared_ptr<Listener>> targets;
    {
      std::lock_guard lock(mutex_);
      for (const Entry& entry : entries_) {
        if (entry.event == event) targets.push_back(entry.listener);
      }
    }
    for (const auto& listener : targets) (*listener)(payload_json);
  }

 private:
  struct Entry {
    ListenerId id;
    std::string event;
    std::shared_ptr<Listener> listener;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  ListenerId last_id_ = 0;
};

}  // namespace corvane
