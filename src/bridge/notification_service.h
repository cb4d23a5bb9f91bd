#pragma once

// The notification group ("plugin:notification|..."). `notify` shows the
// record's title, body and sound through the desktop's notifier;
// `request_permission` answers "granted" without asking anyone and
// `is_permission_granted` answers true, since the desktop needs no consent.
// These three run as tasks on the shared runner and reply from there; `notify`
// replies as soon as the notification is handed over. Every other command
// (pending and active notifications, channels, action types, listeners...)
// is answered "Command <command> not found". No notification state is kept.

#include <string>
#include <string_view>

#include "bridge/command_service.h"
#include "bridge/task_runner.h"
#include "common/notifier.h"

namespace corvane::bridge {

class NotificationService final : public CommandService {
 public:
  // `notifier` and `runner` outlive the service. `product_name` is the title
  // of a notification that has none.
  NotificationService(Notifier& notifier, std::string product_name, TaskRunner& runner);

  void handle(std::string_view command, PageCommandCall call) override;

 private:
  Notifier* notifier_;
  std::string product_name_;
  TaskRunner* runner_;
};

}  // namespace corvane::bridge
