#pragma once

// The bridge core: every page command call passes the permission check here
// and is then routed by name: "plugin:<group>|<command>" to the group's
// service, any other name to the service of the shell's own commands.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/command_call.h"
#include "bridge/command_service.h"
#include "bridge/permission_set.h"

namespace corvane::bridge {

// The bridge's own command with which the page side fetches a channel's data;
// it is never tested against the permission set.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__bridge|fetch_channel_data";

class Bridge {
 public:
  explicit Bridge(PermissionSet permissions);

  // Adds the service of a group key ("notification", "window", ...), or of
  // kShellCommandsKey. A key registered again replaces the earlier service.
  // Any thread; calls that arrive before a key is registered are answered
  // "plugin <key> not found" ("Command <name> not found" for plain names).
  void register_service(std::string_view key, std::shared_ptr<CommandService> service);

  // Checks and routes one call; answers refusals and unknown names itself.
  // Called on the thread that runs the event loop.
  void receive(PageCommandCall call);

  const PermissionSet& permissions() const { return permissions_; }

 private:
  std::shared_ptr<CommandService> service(std::string_view key);

  std::mutex lock_;  // guards the tables' lookups (held once per call) and `services_`
  PermissionSet permissions_;
  std::map<std::string, std::shared_ptr<CommandService>, std::less<>> services_;
};

// "Command {} not allowed by ACL"
std::string not_allowed_message(std::string_view command);
// "Command {} not found"
std::string not_found_message(std::string_view command);

}  // namespace corvane::bridge
