#pragma once

// A command service made of a table from command name to handler. Handlers
// that take arguments decode them with a typed description first, so every
// argument fault is the reply "invalid args `<key>` for command `<command>`:
// <reason>" and the command's body never sees a bad value.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/arguments.h"
#include "bridge/bridge.h"
#include "bridge/command_service.h"
#include "common/result.h"

namespace corvane::core_groups {

using Json = nlohmann::json;
using bridge::PageCommandCall;

// A command's answer: a JSON value, or the message the page's call rejects with.
using Answer = Result<Json>;

// Sends `answer` as the call's one reply. Texts that are not valid UTF-8
// (file names are bytes) are sent with replacement characters.
void send(bridge::ReplyHandle reply, Answer answer);

class CommandTable : public bridge::CommandService {
 public:
  using Handler = std::function<Answer(PageCommandCall& call)>;

  // Adds `command`; `handler` runs with the call and its answer is sent.
  CommandTable& on(std::string_view command, Handler handler) {
    handlers_.insert_or_assign(std::string(command), std::move(handler));
    return *this;
  }

  // Adds `command` whose arguments `description` decodes before `body` runs
  // with them: Answer body(Args&, PageCommandCall&).
  template <class Description, class Body>
    requires requires(const Description& d) { d.command(); }
  CommandTable& on(const Description& description, Body body) {
    return on(description.command(), [description, body](PageCommandCall& call) -> Answer {
      auto decoded = bridge::args::decode(description, call.payload);
      if (!decoded) return fail(decoded.error());
      return body(decoded.value(), call);
    });
  }

  void handle(std::string_view command, PageCommandCall call) override {
    const auto found = handlers_.find(command);
    if (found == handlers_.end()) {
      return std::move(call.reply).reject(bridge::not_found_message(command));
    }
    send(std::move(call.reply), found->second(call));
  }

  // The names the table answers, for tests and the fuzz target.
  std::vector<std::string> commands() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
  }

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace corvane::core_groups
