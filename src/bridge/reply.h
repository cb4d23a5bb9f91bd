#pragma once

// The answer to one page command call. A ReplyHandle is move-only and its
// answering members consume it (`std::move(reply).resolve(...)`), so one call
// gets one answer; a handle dropped unanswered rejects the call, so the page
// never waits forever.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane::bridge {

struct Reply {
  bool ok = false;
  // The value as JSON text on success; on failure the message as a JSON string.
  std::string json;
};

class ReplyHandle {
 public:
  // Receives the one reply. Called on the thread that answers; must be safe
  // to call from any thread.
  using Sink = std::function<void(Reply)>;

  explicit ReplyHandle(Sink sink) : sink_(std::move(sink)) {}
  ReplyHandle(ReplyHandle&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  ReplyHandle& operator=(ReplyHandle&& other) noexcept;
  ReplyHandle(const ReplyHandle&) = delete;
  ReplyHandle& operator=(const ReplyHandle&) = delete;
  ~ReplyHandle();

  // True while the handle can still answer.
  explicit operator bool() const { return static_cast<bool>(sink_); }

  // Resolves with a JSON value given as text.
  void resolve_json(std::string json) &&;
  // Resolves with a JSON string, or null.
  void resolve_string(std::string_view text) &&;
  void resolve_null() &&;
  // Rejects with `message`, sent as a JSON string.
  void reject(std::string_view message) &&;

 private:
  void send(Reply reply);
  Sink sink_;
};

// `text` as a JSON string.
std::string json_string(std::string_view text);

}  // namespace corvane::bridge
