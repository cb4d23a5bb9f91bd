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
#include "common/result.h"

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

// What the permission check lets a call through with: the classified origin
// and the grant entries that allowed it (none for calls the check does not
// apply to).
struct Authorization {
  Origin origin;
  std::vector<const Grant*> grants;
};

class Bridge {
 public:
  Bridge(PermissionSet permissions, PageCommandHandler handler);

  // Adds the service of a group key ("notification", "window", ...). Register
  // services while assembling, before the first call arrives.
  void register_group(std::string key, GroupService service);

  // The permission check alone: it needs only what is known when a request
  // arrives, so the transport runs it before reading the body. Fails with the
  // refusal message. Any thread.
  Result<Authorization> authorize(std::string_view command, std::string_view window_label,
                                  std::string_view webview_label,
                                  std::string_view origin_address) const;

  // Routes a call that `authorize` let through, with its origin and grants
  // set from the authorization; answers unknown names itself. Called on the
  // thread that runs the event loop.
  void dispatch(PageCommandCall call);

  // `authorize`, then `dispatch`; answers refusals itself.
  void receive(PageCommandCall call);

  const PermissionSet& permissions() const { return permissions_; }

 private:
  mutable std::mutex lock_;  // guards the tables' lookups
  PermissionSet permissions_;
  PageCommandHandler handler_;
  std::map<std::string, GroupService, std::less<>> groups_;
};

// "Command {} not allowed by ACL"
std::string not_allowed_message(std::string_view command);
// "Command {} not found"
std::string not_found_message(std::string_view command);

}  // namespace corvane::bridge
