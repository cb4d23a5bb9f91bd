/*
 * Checks page command calls against the permission set and routes them by name to registered
 * services. `receive` runs `authorize`, rejects with the refusal message on failure, stores the
 * classified origin and grants in the call and passes it to `dispatch`, which splits the name and
 * looks up the service. The mutex covers the permission lookups and the service table, but
 * `handle` runs after the lookup has released it.
 */
#include "bridge/bridge.h"

namespace corvane::bridge {
namespace {

constexpr std::string_view kGroupPrefix = "plugin:";

// "plugin:<group>|<command>" split at the first "|"; a missing "|" leaves the
// command empty. Plain names belong to the shell's own commands.
struct Route {
  bool plain;
  std::string_view key;
  std::string_view command;
};

Route route_of(std::string_view name) {
  // For example "plugin:notification|notify" gives key "notification" and command "notify", while
  // a name without the prefix keeps its whole text as the command under kShellCommandsKey.
  if (!name.starts_with(kGroupPrefix)) return {true, kShellCommandsKey, name};
  const std::string_view rest = name.substr(kGroupPrefix.size());
  const auto bar = rest.find('|');
  // "plugin:window" gives key "window" and an empty command, which the service receives as it is.
  if (bar == std::string_view::npos) return {false, rest, {}};
  return {false, rest.substr(0, bar), rest.substr(bar + 1)};
}

}  // namespace

std::string not_allowed_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_message(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

Bridge::Bridge(PermissionSet permissions) : permissions_(std::move(permissions)) {}

void Bridge::register_service(std::string_view key, std::shared_ptr<CommandService> service) {
  std::lock_guard guard(lock_);
  services_.insert_or_assign(std::string(key), std::move(service));
}

std::shared_ptr<CommandService> Bridge::service(std::string_view key) const {
  std::lock_guard guard(lock_);
  const auto found = services_.find(key);
  return found != services_.end() ? found->second : nullptr;
}

Result<Authorization> Bridge::authorize(std::string_view command, std::string_view window_label,
                                        std::string_view webview_label,
                                        std::string_view origin_address) const {
  std::lock_guard guard(lock_);
  Authorization authorization{permissions_.classify_origin(origin_address), {}};
  // The fetch command, and any command the check does not apply to for this origin, passes with an
  // empty grant list.
  if (command != kChannelFetchCommand &&
      permissions_.check_applies(command, authorization.origin)) {
    auto grants = permissions_.check(command, window_label, webview_label, authorization.origin);
    if (!grants) return fail(not_allowed_message(command));
    authorization.grants = std::move(*grants);
  }
  return authorization;
}

void Bridge::receive(PageCommandCall call) {
  auto authorization =
      authorize(call.command, call.window_label, call.webview_label, call.origin.address);
  if (!authorization) return std::move(call.reply).reject(authorization.error());
  call.origin = std::move(authorization.value().origin);
  call.grants = std::move(authorization.value().grants);
  dispatch(std::move(call));
}

void Bridge::dispatch(PageCommandCall call) {
  // The route's views point into the name, which moves with the call.
  const std::string name = call.command;
  const Route route = route_of(name);
  // The shell's own commands are reached by their plain names only.
  const bool reachable = route.plain || route.key != kShellCommandsKey;
  const std::shared_ptr<CommandService> service = reachable ? this->service(route.key) : nullptr;
  if (!service) {
    // Plain names are refused as "Command <name> not found", prefixed ones as "plugin <key> not
    // found".
    std::move(call.reply)
        .reject(route.plain ? not_found_message(name)
                            : "plugin " + std::string(route.key) + " not found");
    return;
  }
  service->handle(route.command, std::move(call));
}

}  // namespace corvane::bridge
