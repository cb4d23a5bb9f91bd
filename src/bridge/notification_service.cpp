/*
 * Routes notification commands: the three known ones are queued on the runner and reply from that
 * task, while any other command is rejected at once on the calling thread.
 */
#include "bridge/notification_service.h"

#include <utility>

#include "bridge/bridge.h"
#include "bridge/notification_record.h"

namespace corvane::bridge {

NotificationService::NotificationService(Notifier& notifier, std::string product_name,
                                         TaskRunner& runner)
    : notifier_(&notifier), product_name_(std::move(product_name)), runner_(&runner) {}

void NotificationService::handle(std::string_view command, PageCommandCall call) {
  if (command == "notify") {
    // The task captures the notifier pointer and its own copy of the product name, so it reads no
    // member of the service; decoding happens on the runner too.
    runner_->post([notifier = notifier_, untitled = product_name_, call = std::move(call)]() mutable {
      auto record = decode_notify_arguments(call.payload);
      if (!record) return std::move(call.reply).reject(record.error());
      notifier->post(desktop_notification(std::move(record).value(), untitled));
      std::move(call.reply).resolve_null();
    });
  } else if (command == "request_permission") {
    runner_->post([call = std::move(call)]() mutable {
      std::move(call.reply).resolve_string("granted");
    });
  } else if (command == "is_permission_granted") {
    runner_->post([call = std::move(call)]() mutable { std::move(call.reply).resolve_json("true"); });
  } else {
    std::move(call.reply).reject(not_found_message(command));
  }
}

}  // namespace corvane::bridge
