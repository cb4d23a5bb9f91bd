#pragma once

// A command service answers the commands of one group once the permission set
// has let them through: "plugin:<group>|<command>" reaches the service
// registered under <group> with <command>; a plain name reaches the service
// registered under kShellCommandsKey with the whole name.

#include <functional>
#include <string_view>
#include <utility>

#include "bridge/command_call.h"

namespace corvane::bridge {

// The key of the service that answers the shell's own plain-named commands
// (it is also the key of their manifest in the permission data).
inline constexpr std::string_view kShellCommandsKey = "__app-acl__";

class CommandService {
 public:
  virtual ~CommandService() = default;

  // Takes over `call` and answers it once (a command the service does not
  // know: "Command <command> not found"). Runs on the thread that received
  // the call, the event-loop thread; long work goes to a worker.
  virtual void handle(std::string_view command, PageCommandCall call) = 0;
};

// A service made of one function, for groups with no state of their own.
class FunctionService final : public CommandService {
 public:
  using Handle = std::function<void(std::string_view command, PageCommandCall call)>;
  explicit FunctionService(Handle handle) : handle_(std::move(handle)) {}
  void handle(std::string_view command, PageCommandCall call) override {
    handle_(command, std::move(call));
  }

 private:
  Handle handle_;
};

}  // namespace corvane::bridge
