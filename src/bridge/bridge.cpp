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

void Bridge::receive(PageCommandCall call) {
  constexpr std::string_view kPrefix = "plugin:";
  const bool group_call = call.command.starts_with(kPrefix);
  std::string group;
  std::string command;
  if (group_call) {
    const std::string_view rest = std::string_view(call.command).substr(kPrefix.size());
    const auto bar = rest.find('|');
    group = std::string(rest.substr(0, bar));
    if (bar != std::string_view::npos) {
      command = std::string(rest.substr(bar + 1));
    }
  }

  const GroupService* service = nullptr;
  {
    std::lock_guard guard(lock_);
    call.origin = permissions_.classify_origin(call.origin.address);
    if (call.command != kChannelFetchCommand &&
        permissions_.check_applies(call.command, call.origin)) {
      auto grants =
          permissions_.check(call.command, call.window_label, call.webview_label, call.origin);
      if (!grants) {
        std::move(call.reply).reject(not_allowed_message(call.command));
        return;
      }
      call.grants = std::move(*grants);
    }
    if (group_call) {
      const auto it = groups_.find(group);
      // Services are never removed, so the pointer outlives the lock.
      if (it != groups_.end()) {
        service = &it->second;
      }
    }
  }

  if (group_call) {
    if (service == nullptr) {
      std::move(call.reply).reject("plugin " + group + " not found");
      return;
    }
    (*service)(std::move(command), std::move(call));
    return;
  }
  if (!handler_ || !handler_(call)) {
    std::move(call.reply).reject(not_found_message(call.command));
  }
}

}  // namespace corvane::bridge
