// How the shell starts and ends: the close request ends it with status 0 and
// nothing left running; command-line arguments change nothing; a build whose
// service host is no part of a URL stops at once with status 101.

#include <gtest/gtest.h>

#include <thread>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

std::string describe(const std::vector<ChildProcess>& children) {
  std::string text;
  for (const ChildProcess& child : children) text += std::to_string(child.pid) + " " + child.command + "\n";
  return text;
}

TEST(Lifecycle, ClosingTheMainWindowEndsWithStatusZeroAndLeavesNoProcess) {
  TestService service;
  service.route("/", "window/index.html");
  TempHome home;
  ShellProcess shell(home);
  ASSERT_TRUE(service.wait_for_report("loaded")) << shell.standard_error();
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);

  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  EXPECT_FALSE(exit->signal);
  const std::vector<ChildProcess> left = remaining_children();
  EXPECT_TRUE(left.empty()) << describe(left);
  // Nothing is printed in normal operation.
  EXPECT_EQ(shell.standard_output(), "");
}

TEST(Lifecycle, CommandLineArgumentsChangeNothing) {
  TestService service;
  service.route("/", "window/index.html");
  service.route("/elsewhere", "window/index.html");
  TempHome home;
  ShellOptions options;
  options.arguments = {"--help",     "--version", "-x",           "--gapplication-service",
                       "https://localhost:47443/elsewhere",      "/tmp", "",
                       "--display=:99"};
  ShellProcess shell(home, options);

  const std::optional<Report> loaded = service.wait_for_report("loaded");
  ASSERT_TRUE(loaded) << shell.standard_error();
  EXPECT_EQ(loaded->body["href"], TestService::https_origin() + "/");
  EXPECT_EQ(loaded->body["width"], 1440);
  EXPECT_EQ(loaded->body["height"], 900);
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  // No second window. The window manager maps a window some time after the
  // shell asks for it, and nothing the test can see is ordered after that
  // request, so this one check waits a moment instead.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(visible_windows(shell.pid()).size(), 1u);

  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  // Once the shell has ended, every request it made has been seen.
  for (const RecordedRequest& request : service.requests()) {
    EXPECT_NE(request.path, "/elsewhere");
  }
  EXPECT_EQ(shell.standard_output(), "");
}

TEST(Lifecycle, AnUnusableServiceHostStopsStartUpWithStatus101BeforeAnyWindow) {
  TestService service;
  TempHome home;
  ShellOptions options;
  options.program = ShellOptions::bad_host_program();
  ShellProcess shell(home, options);
  const std::optional<Exit> exit = shell.wait_exit(10s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 101);
  EXPECT_EQ(shell.standard_error(), "error while building the build-time context\n");
  EXPECT_EQ(shell.standard_output(), "");
  // It never got as far as the window or the service.
  EXPECT_TRUE(service.requests().empty());
  EXPECT_TRUE(remaining_children(2s).empty());
}

}  // namespace
}  // namespace corvane::e2e
