// A session bus address that leads nowhere: the shell shows the service page
// all the same, its window stays accessible, and closing it ends the shell
// cleanly. A program of its own, so that its X server has never seen an
// accessibility bus that another test's session started (the root window
// would still announce it, and with no session bus nothing else could).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

TEST(NoSessionBus, TheServicePageLoadsAccessiblyAndClosingTheWindowEndsWithStatusZero) {
  TestService service;
  service.route("/", "startup/index.html");
  TempHome home;
  ShellOptions options;
  options.environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus";
  ShellProcess shell(home, options);
  ASSERT_TRUE(service.wait_for_report("loaded")) << shell.standard_error();
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  EXPECT_TRUE(shell.running()) << shell.standard_error();
  // Accessibility stays on: the accessibility bus the desktop announces
  // (here started through a session bus launched for the X display) holds
  // the main window.
  const std::vector<std::string> accessible_windows = wait_until(
      [] {
        std::vector<std::string> names = accessible_window_names();
        std::erase_if(names, [](const std::string& name) { return name != "Corvane"; });
        return names;
      },
      10s);
  EXPECT_EQ(accessible_windows.size(), 1u) << shell.standard_error();

  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit) << shell.standard_error();
  EXPECT_EQ(exit->status, 0) << shell.standard_error();
  EXPECT_FALSE(exit->signal) << shell.standard_error();
  EXPECT_EQ(shell.standard_error().find("CRITICAL"), std::string::npos) << shell.standard_error();
}

}  // namespace
}  // namespace corvane::e2e
