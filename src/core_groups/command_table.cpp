/*
 * A failed Answer rejects with its message; a value resolves as compact JSON text.
 */
#include "core_groups/command_table.h"

namespace corvane::core_groups {

void send(bridge::ReplyHandle reply, Answer answer) {
  if (!answer) return std::move(reply).reject(answer.error());
  std::move(reply).resolve_json(answer->dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace corvane::core_groups
