/*
 * Decodes the `options` argument of `notify` into a NotificationRecord, then checks the shape of
 * the three members the decoder keeps as raw JSON text (schedule, attachments, extra), each with a
 * fresh Scanner over that text. The shape checks run only after args::decode succeeds with
 * kNotifyArgs, and the first failing check, in the order schedule, attachments, extra, becomes the
 * call's argument error. desktop_notification then keeps only title, body and sound.
 */
#include "bridge/notification_record.h"

#include <array>
#include <utility>

#include "bridge/json_scanner.h"

namespace corvane::bridge {
namespace {

using R = NotificationRecord;

// The entries follow the member order of NotificationRecord, one name per member.
constexpr auto kRecord = args::record<R>(
    args::optional("id", &R::id), args::optional("channelId", &R::channel_id),
    args::optional("title", &R::title), args::optional("body", &R::body),
    args::optional("schedule", &R::schedule), args::optional("largeBody", &R::large_body),
    args::optional("summary", &R::summary), args::optional("actionTypeId", &R::action_type_id),
    args::optional("group", &R::group), args::optional("groupSummary", &R::group_summary),
    args::optional("sound", &R::sound), args::optional("inboxLines", &R::inbox_lines),
    args::optional("icon", &R::icon), args::optional("largeIcon", &R::large_icon),
    args::optional("iconColor", &R::icon_color), args::optional("attachments", &R::attachments),
    args::optional("extra", &R::extra), args::optional("ongoing", &R::ongoing),
    args::optional("autoCancel", &R::auto_cancel), args::optional("silent", &R::silent));

struct NotifyArgs {
  NotificationRecord options;
};

constexpr auto kNotifyArgs =
    args::schema<NotifyArgs>("notify", args::required("options", &NotifyArgs::options, kRecord));

// The members kept as JSON text are checked for their shape here; the
// decoder has already checked that they are well-formed JSON. Each check
// returns the reason when the value does not fit.
using Reason = std::optional<std::string>;

// describe() consumes the offending value, so the scanner has passed over it; a string "x" checked
// against "a map" gives: invalid type: string "x", expected a map.
std::string expected(json::Scanner& scanner, std::string_view wanted) {
  return "invalid type: " + scanner.describe() + ", expected " + std::string(wanted);
}

// null, or an object with exactly one member, "at", "interval" or "every".
Reason check_schedule(const JsonText& schedule) {
  constexpr std::string_view kWanted = "null or a map with one member `at`, `interval` or `every`";
  if (schedule.text.empty()) return std::nullopt;
  json::Scanner scanner(schedule.text);
  const char first = scanner.peek();
  // After the decoder's well-formedness check, a value that starts with 'n' can only be null.
  if (first == 'n') return std::nullopt;
  if (first != '{') return expected(scanner, kWanted);
  int members = 0;
  bool known = true;
  // The object's own result is not used, and every member is counted, so {"at":1,"at":2} has 2
  // members and fails.
  scanner.object([&](const std::string& key) {
    ++members;
    known = known && (key == "at" || key == "interval" || key == "every");
    scanner.skip();
  });
  // {"every":5} passes; {"when":5} has 1 member but an unknown name and {} has 0, and both get the
  // "a map with N member(s)" reason.
  if (members == 1 && known) return std::nullopt;
  return "invalid value: a map with " + std::to_string(members) + " member(s), expected " +
         std::string(kWanted);
}

// An array of objects.
Reason check_attachments(const JsonText& attachments) {
  if (attachments.text.empty()) return std::nullopt;
  json::Scanner scanner(attachments.text);
  if (scanner.peek() != '[') return expected(scanner, "a sequence of attachment maps");
  Reason reason;
  scanner.array([&] {
    // After the first non-object, later elements are only skipped, so just that one is reported;
    // expected() consumes the bad element, which keeps the array walk in step. [{}, 3] gives:
    // invalid type: integer `3`, expected an attachment map.
    if (reason || scanner.peek() == '{') {
      scanner.skip();
    } else {
      reason = expected(scanner, "an attachment map");
    }
  });
  return reason;
}

// An object with members of any type.
Reason check_extra(const JsonText& extra) {
  if (extra.text.empty()) return std::nullopt;
  json::Scanner scanner(extra.text);
  // Only the opening character is looked at; the members are not inspected.
  if (scanner.peek() == '{') return std::nullopt;
  return expected(scanner, "a map");
}

}  // namespace

Result<NotificationRecord> decode_notify_arguments(const Payload& payload) {
  auto decoded = args::decode(kNotifyArgs, payload);
  if (!decoded) return fail(decoded.error());
  const NotificationRecord& record = decoded->options;
  // All three checks run before any of them is reported.
  const std::array<std::pair<std::string_view, Reason>, 3> shapes = {{
      {"schedule", check_schedule(record.schedule)},
      {"attachments", check_attachments(record.attachments)},
      {"extra", check_extra(record.extra)},
  }};
  for (const auto& [member, reason] : shapes) {
    if (reason) {
      return fail(invalid_args_message("options", "notify",
                                       "member `" + std::string(member) + "`: " + *reason));
    }
  }
  return std::move(decoded->options);
}

DesktopNotification desktop_notification(NotificationRecord record, std::string_view product_name) {
  DesktopNotification notification;
  notification.title = record.title ? std::move(*record.title) : std::string(product_name);
  notification.body = record.body ? std::move(*record.body) : std::string();
  notification.sound = std::move(record.sound);
  return notification;
}

}  // namespace corvane::bridge
