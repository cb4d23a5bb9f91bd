#pragma once

// The notification record: the argument `options` of
// "plugin:notification|notify". Every key is optional; a JSON array stands
// for the record by position, in the order of the members below. A key of
// the wrong JSON type fails the whole call with an argument error naming
// `options` and `notify`; keys the record does not know are ignored. Only
// `title`, `body` and `sound` reach the desktop; the rest is checked and
// dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/arguments.h"
#include "bridge/payload.h"
#include "common/notifier.h"
#include "common/result.h"

namespace corvane::bridge {

struct NotificationRecord {
  std::int32_t id = 0;
  std::optional<std::string> channel_id;
  std::optional<std::string> title;
  std::optional<std::string> body;
  JsonText schedule;  // null, or an object with one member "at", "interval" or "every"
  std::optional<std::string> large_body;
  std::optional<std::string> summary;
  std::optional<std::string> action_type_id;
  std::optional<std::string> group;
  bool group_summary = false;
  std::optional<std::string> sound;
  std::vector<std::string> inbox_lines;
  std::optional<std::string> icon;
  std::optional<std::string> large_icon;
  std::optional<std::string> icon_color;
  JsonText attachments;  // an array of objects
  JsonText extra;        // an object
  bool ongoing = false;
  bool auto_cancel = false;
  bool silent = false;
};

// The record from the arguments of `notify`.
Result<NotificationRecord> decode_notify_arguments(const Payload& payload);

// What the desktop shows: the title (else `product_name`), the body (else
// empty) and the sound name, if any.
DesktopNotification desktop_notification(NotificationRecord record, std::string_view product_name);

}  // namespace corvane::bridge
