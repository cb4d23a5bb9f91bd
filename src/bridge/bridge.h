#pragma once

// The bridge core: every page command call passes the permission check here
// and is then routed by name: "plugin:<group>|<command>" to the group's
// service, any other name to the service of the shell's own commands.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_call.h"
#include "bridge/command_service.h"
#include "bridge/permission_set.h"
#include "common/result.h"

namespace corvane::bridge {

// The bridge's own command with which the page side fetches a channel's data;
// it is never tested against the permission set.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__bridge|fetch_channel_data";

// What the permission check lets a call through with: the classified origin
// and the grant entries that allowed it (none for calls the check does not
// apply to).
struct Authorization {
  Origin origin;
  std::vector<const Grant*> grants;
};

class Bridge {
 public:
  explicit Bridge(PermissionSet permissions);

  // Adds the service of a group key ("notification", "window", ...), or of
  // kShellCommandsKey. A key registered again replaces the earlier service.
  // Any thread; calls that arrive before a key is registered are answered
  // "plugin <key> not found" ("Command <name> not found" for plain names).
  void register_service(std::string_view key, std::shared_ptr<CommandService> service);

  // The permission check alone: it needs only what is known when a request
  // arrives, so the transport runs it before reading the body. Fails with the
  // refusal message. Any thread.
  Result<Authorization> authorize(std::string_view command, std::string_view window_label,
                                  std::string_view webview_label,
                                  std::string_view origin_address) const;

  // Routes a call that `authorize` let through (its origin and grants set
  // from the authorization); answers unknown names itself. Called on the
  // thread that runs the event loop.
  void dispatch(PageCommandCall call);

  // `authorize`, then `dispatch`; answers refusals itself.
  void receive(PageCommandCall call);

  const PermissionSet& permissions() const { return permissions_; }

 private:
  std::shared_ptr<CommandService> service(std::string_view key) const;

  mutable std::mutex lock_;  // guards the tables' lookups and `services_`
  PermissionSet permissions_;
  std::map<std::string, std::shared_ptr<CommandService>, std::less<>> services_;
};

// "Command {} not allowed by ACL"
std::string not_allowed_message(std::string_view command);
// "Command {} not found"
std::string not_found_message(std::string_view command);

}  // namespace corvane::bridge
