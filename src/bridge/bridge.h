#pragma once

// The bridge core: every page command call passes the permission check here
// and is then routed by name: "plugin:<group>|<command>" to the group's
// service, any other name to the page command handler.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/command_call.h"
#include "bridge/permission_set.h"

namespace corvane::bridge {

// The bridge's own command with which the page side fetches a channel's data;
// it is never tested against the permission set.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__bridge|fetch_channel_data";

// Takes a call of a plain name. Returns false, leaving `call` untouched, when
// the name is not one of its commands; otherwise takes the call over (and
// with it the reply) and returns true.
using PageCommandHandler = std::function<bool(PageCommandCall& call)>;

// Answers the commands of one group; `command` is the part after "|".
using GroupService = std::function<void(std::string command, PageCommandCall call)>;

class Bridge {
 public:
  Bridge(PermissionSet permissions, PageCommandHandler handler);

  // Adds the service of a group key ("notification", "window", ...). Register
  // services while assembling, before the first call arrives.
  void register_group(std::string key, GroupService service);

  // Checks and routes one call; answers refusals and unknown names itself.
  // Called on the thread that runs the event loop.
  void receive(PageCommandCall call);

  const PermissionSet& permissions() const { return permissions_; }

 private:
  std::mutex lock_;  // guards the tables' lookups; held once per call
  PermissionSet permissions_;
  PageCommandHandler handler_;
  std::map<std::string, GroupService, std::less<>> groups_;
};

// "Command {} not allowed by ACL"
std::string not_allowed_message(std::string_view command);
// "Command {} not found"
std::string not_found_message(std::string_view command);

}  // namespace corvane::bridge
