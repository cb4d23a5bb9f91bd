// Drags over the web view belong to the shell: a file dragged from another
// application and dropped on the page is taken by the shell (the source
// learns the drop finished) and never reaches the page's own drag-and-drop
// handlers; a local page listening to the shell's drag events gets them.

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

// Drags `file` from the drag-source helper's window onto the middle of
// `target` and drops it there; the helper's standard output.
std::string drag_file_onto(const TempHome& home, WindowId target, const std::filesystem::path& file) {
  const std::optional<Geometry> to = window_geometry(target);
  EXPECT_TRUE(to);
  if (!to) return {};
  ShellOptions source_options;
  source_options.program = ShellOptions::drag_source_program();
  source_options.arguments = {file.string()};
  source_options.environment = desktop_helper_environment();
  ShellProcess source(home, source_options);
  const std::optional<WindowId> source_window = wait_for_window(source.pid(), 20s, "drag-source");
  EXPECT_TRUE(source_window);
  if (!source_window) return {};
  std::this_thread::sleep_for(500ms);
  const std::optional<Geometry> from = window_geometry(*source_window);
  EXPECT_TRUE(from);
  if (!from) return {};

  // Press on the source, move in steps over the shell's page, release there.
  const int start_x = from->x + from->width / 2;
  const int start_y = from->y + from->height / 2;
  const int end_x = to->x + to->width / 2;
  const int end_y = to->y + to->height / 2;
  pointer("mousedown", start_x, start_y);
  for (int step = 1; step <= 20; ++step) {
    pointer(nullptr, start_x + (end_x - start_x) * step / 20, start_y + (end_y - start_y) * step / 20);
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(300ms);
  pointer("mouseup", end_x, end_y);
  EXPECT_TRUE(source.wait_exit(20s));
  return source.standard_output();
}

// The page's own handlers saw no drag event of any kind. The page reports in
// order, so a click after the drag, once reported, comes after any drag event
// the page saw.
void expect_page_saw_no_drag(const TestService& service, WindowId window) {
  const std::optional<Geometry> page = window_geometry(window);
  ASSERT_TRUE(page);
  pointer("click", page->x + page->width / 2, page->y + page->height / 2);
  ASSERT_TRUE(service.wait_for_report("clicked"));
  for (const RecordedRequest& request : service.requests()) {
    if (request.path.rfind("/report/page-drag", 0) != 0) continue;
    ADD_FAILURE() << "the page saw " << request.body;
  }
}

void close_shell(ShellProcess& shell, WindowId window) {
  ASSERT_TRUE(request_close(window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

TEST(DragAndDrop, AFileDroppedOnThePageIsTakenByTheShellAndNeverReachesThePagesDropHandler) {
  TestService service;
  service.route("/", "drop/index.html");
  TempHome home;
  ShellProcess shell(home);
  ASSERT_TRUE(service.wait_for_report("loaded")) << shell.standard_error();
  const std::optional<WindowId> shell_window = wait_for_window(shell.pid());
  ASSERT_TRUE(shell_window);

  const std::filesystem::path file = home.root() / "dropped.txt";
  std::ofstream(file) << "dropped";
  const std::string outcome = drag_file_onto(home, *shell_window, file);
  EXPECT_NE(outcome.find("drag-begin"), std::string::npos) << outcome;
  // The positive control: somebody in the shell's window took the drop.
  EXPECT_NE(outcome.find("dnd-finished"), std::string::npos) << outcome;
  // ... and it was not the page.
  expect_page_saw_no_drag(service, *shell_window);
  close_shell(shell, *shell_window);
}

TEST(DragAndDrop, ALocalPageListeningToTheShellsDragEventsGetsThePathsAndPositions) {
  TestService service;
  service.route("/", [](const RecordedRequest&) {
    Response response;
    response.body = R"(<!doctype html><script>location.href = "corvane-app://localhost/e2e/drop.html";</script>)";
    return response;
  });
  TempHome home;
  ShellProcess shell(home);
  ASSERT_TRUE(service.wait_for_report("listening", 30s)) << shell.standard_error();
  const std::optional<WindowId> shell_window = wait_for_window(shell.pid());
  ASSERT_TRUE(shell_window);

  const std::filesystem::path file = home.root() / "for the page.txt";
  std::ofstream(file) << "dropped";
  const std::string outcome = drag_file_onto(home, *shell_window, file);
  EXPECT_NE(outcome.find("dnd-finished"), std::string::npos) << outcome;

  const std::optional<Report> enter = service.wait_for_report("shell-enter");
  const std::optional<Report> over = service.wait_for_report("shell-over");
  const std::optional<Report> drop = service.wait_for_report("shell-drop");
  ASSERT_TRUE(enter && over && drop);
  EXPECT_EQ(enter->body["paths"], nlohmann::json({file.string()}));
  EXPECT_EQ(drop->body["paths"], nlohmann::json({file.string()}));
  EXPECT_TRUE(over->body["position"]["x"].is_number());
  // Dropped in the middle of the page, in logical pixels of the web view.
  EXPECT_NEAR(drop->body["position"]["x"].get<double>(), 720, 40);
  EXPECT_GT(drop->body["position"]["y"].get<double>(), 300);
  expect_page_saw_no_drag(service, *shell_window);
  close_shell(shell, *shell_window);
}

}  // namespace
}  // namespace corvane::e2e
