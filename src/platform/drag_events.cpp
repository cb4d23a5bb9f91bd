/*
 * Turns drag callbacks into JSON payloads on the event bus: each method builds its own payload and
 * emits it under its own event name, keeping no state between calls.
 */
#include "platform/drag_events.h"

#include <nlohmann/json.hpp>

namespace corvane::platform {
namespace {

nlohmann::json position_json(DragPosition position) {
  return {{"x", position.x}, {"y", position.y}};
}

// Paths are file-system bytes; invalid UTF-8 must not make the dump throw.
std::string dump(const nlohmann::json& payload) {
  // Compact output with no indentation; invalid UTF-8 is replaced with U+FFFD instead of throwing.
  return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void DragEventReporter::enter(const std::vector<std::string>& paths, DragPosition position) const {
  events_.emit(kDragEnterEvent, dump({{"paths", paths}, {"position", position_json(position)}}));
}

void DragEventReporter::over(DragPosition position) const {
  events_.emit(kDragOverEvent, dump({{"position", position_json(position)}}));
}

// The payload is the JSON literal null, so nothing needs dumping.
void DragEventReporter::leave() const { events_.emit(kDragLeaveEvent, "null"); }

void DragEventReporter::drop(const std::vector<std::string>& paths, DragPosition position) const {
  events_.emit(kDragDropEvent, dump({{"paths", paths}, {"position", position_json(position)}}));
}

}  // namespace corvane::platform
