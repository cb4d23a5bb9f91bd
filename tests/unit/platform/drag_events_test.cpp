/*
 * Checks that DragEventReporter turns enter, over, leave and drop calls into events on an
 * EventBus, each carrying a JSON payload. Recorder subscribes to all four drag event names on its
 * own bus before any reporter exists, and parses each payload as it arrives. The tests then
 * compare the ordered list of (name, JSON) pairs. The cases cover a full drag sequence, paths that
 * are not UTF-8 or need escaping, and a drag with no files.
 */
#include "platform/drag_events.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace corvane::platform {
namespace {

// Every drag event announced on a real bus, in order, with its payload.
struct Recorder {
  EventBus bus;
  std::vector<std::pair<std::string, nlohmann::json>> seen;

  Recorder() {
    for (const char* name : {kDragEnterEvent, kDragOverEvent, kDragLeaveEvent, kDragDropEvent}) {
      // The lambda keeps the event name so each entry says which event fired.
      // nlohmann::json::parse throws on text that is not JSON, so a malformed payload fails the
      // test rather than being recorded.
      bus.listen(name, [this, name](std::string_view payload) {
        seen.emplace_back(name, nlohmann::json::parse(payload));
      });
    }
  }
};

TEST(DragEvents, ADragIsReportedAsEnterOverLeaveAndDropWithTheirPayloads) {
  Recorder recorder;
  const DragEventReporter reporter(recorder.bus);
  reporter.enter({"/home/u/a.txt", "/home/u/b c.pdf"}, {10.5, 20});
  reporter.over({11, 21.25});
  reporter.leave();
  reporter.drop({"/home/u/a.txt"}, {300, 400});

  using nlohmann::json;
  // Leave carries a null payload and over carries only a position. Enter and drop add the path
  // list, kept in the order it was given.
  const std::vector<std::pair<std::string, json>> expected = {
      {"corvane://drag-enter",
       json{{"paths", {"/home/u/a.txt", "/home/u/b c.pdf"}}, {"position", {{"x", 10.5}, {"y", 20}}}}},
      {"corvane://drag-over", json{{"position", {{"x", 11}, {"y", 21.25}}}}},
      {"corvane://drag-leave", json(nullptr)},
      {"corvane://drag-drop",
       json{{"paths", {"/home/u/a.txt"}}, {"position", {{"x", 300}, {"y", 400}}}}},
  };
  EXPECT_EQ(recorder.seen, expected);
}

TEST(DragEvents, PathsThatAreNotUtf8StillGiveValidJson) {
  Recorder recorder;
  const DragEventReporter reporter(recorder.bus);
  // File names are bytes; a Latin-1 "é" must not break the payload.
  reporter.drop({"/tmp/caf\xE9.txt", "/tmp/\"quoted\"\n"}, {0, 0});
  ASSERT_EQ(recorder.seen.size(), 1u);
  const auto& paths = recorder.seen[0].second["paths"];
  // The lone 0xE9 byte is not valid UTF-8, so it arrives as EF BF BD, the UTF-8 form of U+FFFD.
  // The quotes and newline in the second path survive because the JSON escapes them and parse
  // reverses that.
  EXPECT_EQ(paths[0], "/tmp/caf\xEF\xBF\xBD.txt");
  EXPECT_EQ(paths[1], "/tmp/\"quoted\"\n");
}

TEST(DragEvents, ADragWithoutFilesCarriesAnEmptyList) {
  Recorder recorder;
  const DragEventReporter reporter(recorder.bus);
  reporter.enter({}, {1, 2});
  ASSERT_EQ(recorder.seen.size(), 1u);
  // is_array tells an empty list apart from null. A missing "paths" key would read as null here
  // and fail this check.
  EXPECT_TRUE(recorder.seen[0].second["paths"].is_array());
  EXPECT_TRUE(recorder.seen[0].second["paths"].empty());
}

}  // namespace
}  // namespace corvane::platform
