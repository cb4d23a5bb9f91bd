#pragma once

// Drags over the web view belong to the shell: each one is reported on the
// event bus and never reaches the page's own drag-and-drop handling. Plain
// C++; drop_capture.cpp feeds it from the toolkit's drop target.
//
// Events (JSON payloads):
//   "corvane://drag-enter" {"paths": [...], "position": {"x": .., "y": ..}}
//   "corvane://drag-over"  {"position": {"x": .., "y": ..}}
//   "corvane://drag-leave" null
//   "corvane://drag-drop"  {"paths": [...], "position": {"x": .., "y": ..}}
// Positions are in logical pixels relative to the web view's top-left corner.

#include <string>
#include <vector>

#include "common/event_bus.h"

namespace corvane::platform {

inline constexpr const char* kDragEnterEvent = "corvane://drag-enter";
inline constexpr const char* kDragOverEvent = "corvane://drag-over";
inline constexpr const char* kDragLeaveEvent = "corvane://drag-leave";
inline constexpr const char* kDragDropEvent = "corvane://drag-drop";

struct DragPosition {
  double x = 0;
  double y = 0;
};

class DragEventReporter {
 public:
  explicit DragEventReporter(EventBus& events) : events_(events) {}

  void enter(const std::vector<std::string>& paths, DragPosition position) const;
  void over(DragPosition position) const;
  void leave() const;
  void drop(const std::vector<std::string>& paths, DragPosition position) const;

 private:
  EventBus& events_;
};

}  // namespace corvane::platform
