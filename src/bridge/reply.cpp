#include "bridge/reply.h"

#include <nlohmann/json.hpp>

namespace corvane::bridge {

ReplyHandle& ReplyHandle::operator=(ReplyHandle&& other) noexcept {
  if (this != &other) {
    if (sink_) {
      send({false, json_string("call dropped without a reply")});
    }
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

ReplyHandle::~ReplyHandle() {
  if (sink_) {
    send({false, json_string("call dropped without a reply")});
  }
}

void ReplyHandle::resolve_json(std::string json) && { send({true, std::move(json)}); }

void ReplyHandle::resolve_string(std::string_view text) && { send({true, json_string(text)}); }

void ReplyHandle::resolve_null() && { send({true, "null"}); }

void ReplyHandle::reject(std::string_view message) && { send({false, json_string(message)}); }

void ReplyHandle::send(Reply reply) {
  // Taken out first: whatever the sink does, this handle never answers again.
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) {
    sink(std::move(reply));
  }
}

std::string json_string(std::string_view text) {
  // Invalid UTF-8 (a file name from the system, say) becomes U+FFFD rather than an exception.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corvane::bridge
