/*
 * Keeps each open channel's owner page, its pending messages and at most one parked fetch reply,
 * all under one mutex. send queues a message and, if a fetch is parked, drains the queue into it;
 * fetch drains the queue at once or parks its reply; close and close_webview remove channels and
 * answer their parked fetches with null. Each method takes its reply handle out under the lock and
 * answers it only after releasing the lock, so no reply sink runs while the lock is held.
 */
#include "core_groups/channels.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::core_groups {
namespace {

std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Moves every queued message into one JSON array text and empties the queue: queued 1 and 2 give
// "[1,2]".
std::string drain(std::deque<nlohmann::json>& queued) {
  nlohmann::json batch = nlohmann::json::array();
  for (auto& message : queued) batch.push_back(std::move(message));
  queued.clear();
  return dump(batch);
}

}  // namespace

Result<void> ChannelTable::open(ChannelId id, const PageIdentity& page) {
  if (id == 0 || id > kLargestChannelId) {
    return fail("channel id " + std::to_string(id) + " is out of range");
  }
  std::lock_guard lock(mutex_);
  // try_emplace leaves an existing channel untouched, so reopening by the same page succeeds and
  // reopening by another page fails.
  const auto [found, added] = channels_.try_emplace(id);
  if (added) {
    found->second.page = page;
  } else if (!(found->second.page == page)) {
    return fail("channel id " + std::to_string(id) + " is taken");
  }
  return {};
}

bool ChannelTable::is_open(ChannelId id) const {
  std::lock_guard lock(mutex_);
  return channels_.contains(id);
}

void ChannelTable::send(ChannelId id, nlohmann::json message) {
  std::optional<bridge::ReplyHandle> waiting;
  std::string batch;
  {
    std::lock_guard lock(mutex_);
    const auto found = channels_.find(id);
    if (found == channels_.end()) return;
    Channel& channel = found->second;
    // At the cap of 4096 the oldest message is dropped first, so the queue never exceeds
    // kMaxQueued.
    if (channel.queued.size() == kMaxQueued) channel.queued.pop_front();
    channel.queued.push_back(std::move(message));
    if (!channel.parked) return;
    waiting = std::exchange(channel.parked, std::nullopt);
    batch = drain(channel.queued);
  }
  std::move(*waiting).resolve_json(std::move(batch));
}

void ChannelTable::fetch(ChannelId id, const PageIdentity& page, bridge::ReplyHandle reply) {
  std::optional<bridge::ReplyHandle> replaced;
  std::string batch;
  {
    std::lock_guard lock(mutex_);
    const auto found = channels_.find(id);
    if (found == channels_.end() || !(found->second.page == page)) {
      return std::move(reply).reject("channel " + std::to_string(id) + " not found");
    }
    Channel& channel = found->second;
    if (channel.queued.empty()) {
      replaced = std::exchange(channel.parked, std::nullopt);
      channel.parked.emplace(std::move(reply));
    } else {
      batch = drain(channel.queued);
    }
  }
  // drain ran only for a non-empty queue and always yields array text, so a non-empty batch means
  // this fetch is answered now; otherwise it was parked, and any earlier parked fetch gets an
  // empty array.
  if (!batch.empty()) return std::move(reply).resolve_json(std::move(batch));
  if (replaced) std::move(*replaced).resolve_json("[]");
}

void ChannelTable::close(ChannelId id) {
  std::optional<bridge::ReplyHandle> waiting;
  {
    std::lock_guard lock(mutex_);
    const auto found = channels_.find(id);
    if (found == channels_.end()) return;
    waiting = std::move(found->second.parked);
    channels_.erase(found);
  }
  if (waiting) std::move(*waiting).resolve_null();
}

void ChannelTable::close_webview(const std::string& webview_label) {
  std::vector<bridge::ReplyHandle> waiting;
  {
    std::lock_guard lock(mutex_);
    for (auto entry = channels_.begin(); entry != channels_.end();) {
      if (entry->second.page.webview_label != webview_label) {
        ++entry;
        continue;
      }
      if (entry->second.parked) waiting.push_back(std::move(*entry->second.parked));
      entry = channels_.erase(entry);
    }
  }
  for (auto& reply : waiting) std::move(reply).resolve_null();
}

}  // namespace corvane::core_groups
