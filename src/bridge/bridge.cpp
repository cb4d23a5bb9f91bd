#include "bridge/bridge.h"

namespace corvane::bridge {

std::string not_allowed_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_message(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

Bridge::Bridge(PermissionSet permissions, PageCommandHandler handler)
    : permissions_(std::move(permissions)), handler_(std::move(handler)) {}

void Bridge::register_group(std::string key, GroupService service) {
  std::lock_guard guard(lock_);
  groups_[std::move(key)] = std::move(service);
}

Result<Authorization> Bridge::authorize(std::string_view command,
                                        std::string_view window_label,
                                        std::string_view webview_label,
                                        std::string_view origin_address) const {
  std::lock_guard guard(lock_);
  Authorization authorization{permissions_.classify_origin(origin_address), {}};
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
  constexpr std::string_view kPrefix = "plugin:";
  if (!call.command.starts_with(kPrefix)) {
    if (!handler_ || !handler_(call)) {
      std::move(call.reply).reject(not_found_message(call.command));
    }
    return;
  }
  const std::string_view rest = std::string_view(call.command).substr(kPrefix.size());
  const auto bar = rest.find('|');
  std::string group(rest.substr(0, bar));
  std::string command(bar != std::string_view::npos ? rest.substr(bar + 1) : std::string_view());

  const GroupService* service = nullptr;
  {
    std::lock_guard guard(lock_);
    // Services are never removed, so the pointer outlives the lock.
    if (const auto it = groups_.find(group); it != groups_.end()) service = &it->second;
  }
  if (service == nullptr) {
    return std::move(call.reply).reject("plugin " + group + " not found");
  }
  (*service)(std::move(command), std::move(call));
}

}  // namespace corvane::bridge
