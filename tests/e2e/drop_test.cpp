// Drags over the web view belong to the shell: a file dragged from another
// application and dropped on the page is taken by the shell (the source
// learns the drop finished) and never reaches the page's drop handler, nor
// its handler of drags moving over it.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

void pointer(const char* action, int x, int y) {
  run_command({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
  if (action != nullptr) run_command({"xdotool", action, "1"});
}

TEST(DragAndDrop, AFileDroppedOnThePageIsTakenByTheShellAndNeverReachesThePagesDropHandler) {
  TestService service;
  service.route("/", "drop/index.html");
  TempHome home;
  ShellProcess shell(home);
  ASSERT_TRUE(service.wait_for_report("loaded")) << shell.standard_error();
  const std::optional<WindowId> shell_window = wait_for_window(shell.pid());
  ASSERT_TRUE(shell_window);
  const std::optional<Geometry> target = window_geometry(*shell_window);
  ASSERT_TRUE(target);

  const std::filesystem::path file = home.root() / "dropped.txt";
  std::ofstream(file) << "dropped";
  ShellOptions source_options;
  source_options.program = ShellOptions::drag_source_program();
  source_options.arguments = {file.string()};
  ShellProcess source(home, source_options);
  const std::optional<WindowId> source_window = wait_for_window(source.pid(), 20s, "drag-source");
  ASSERT_TRUE(source_window);
  std::this_thread::sleep_for(500ms);
  const std::optional<Geometry> from = window_geometry(*source_window);
  ASSERT_TRUE(from);

  // Press on the source, move in steps over the shell's page, release there.
  const int start_x = from->x + from->width / 2;
  const int start_y = from->y + from->height / 2;
  const int end_x = target->x + target->width / 2;
  const int end_y = target->y + target->height / 2;
  pointer("mousedown", start_x, start_y);
  for (int step = 1; step <= 20; ++step) {
    pointer(nullptr, start_x + (end_x - start_x) * step / 20, start_y + (end_y - start_y) * step / 20);
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(300ms);
  pointer("mouseup", end_x, end_y);

  const std::optional<Exit> source_exit = source.wait_exit(20s);
  ASSERT_TRUE(source_exit);
  const std::string outcome = source.standard_output();
  EXPECT_NE(outcome.find("drag-begin"), std::string::npos) << outcome;
  // The positive control: somebody in the shell's window took the drop.
  EXPECT_NE(outcome.find("dnd-finished"), std::string::npos) << outcome;
  // ... and it was not the page. (The engine still tells the page that a
  // drag entered and left; only "drop" and "dragover" are kept from it.) A
  // click after the drag is reported after any drag event the page saw.
  pointer("click", end_x, end_y);
  ASSERT_TRUE(service.wait_for_report("clicked"));
  for (const RecordedRequest& request : service.requests()) {
    if (request.path.rfind("/report/page-drag", 0) != 0) continue;
    const auto type = nlohmann::json::parse(request.body).value("type", "");
    EXPECT_NE(type, "drop");
    EXPECT_NE(type, "dragover");
  }

  ASSERT_TRUE(request_close(*shell_window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace corvane::e2e
