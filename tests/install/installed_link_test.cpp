// The installed shell, found the way a desktop session finds it: the install
// rules put the desktop files and the test build of the program (under the
// name the desktop entry runs) into a temporary prefix whose share folder is
// one of the session's data folders and whose bin folder is on its path, and
// the desktop entry database is refreshed there as Debian's trigger does after
// a package is installed. A "corvane" link opened with the desktop's openers
// then reaches the shell, running or not.

#include <gtest/gtest.h>

#include <cstdlib>

#include "signin_desktop.h"

namespace corvane::e2e {
namespace {

using namespace signin;
namespace fs = std::filesystem;

bool install_component(const fs::path& prefix, const std::string& component) {
  return run_command({CORVANE_CMAKE_COMMAND, "--install", CORVANE_BUILD_DIR, "--prefix", prefix.string(),
                      "--component", component})
             .status == 0;
}

// The running children of this test named `name` (a shell the desktop started
// is re-parented here once its launcher has exited).
std::vector<pid_t> children_named(const std::string& name) {
  std::vector<pid_t> found;
  for (const ChildProcess& child : remaining_children(0ms)) {
    if (child.command == name) found.push_back(child.pid);
  }
  return found;
}

class InstalledShell : public ::testing::Test {
 protected:
  void SetUp() override {
    serve_driver(service, {"/", "/desktop-auth-return"});
    ASSERT_TRUE(install_component(prefix(), "desktop"));
    ASSERT_TRUE(install_component(prefix(), "e2e-shell"));
    ASSERT_TRUE(fs::exists(program()));
    ASSERT_EQ(run_command({"update-desktop-database", (prefix() / "share" / "applications").string()}).status, 0);
  }

  fs::path prefix() const { return home.root() / "prefix"; }
  fs::path program() const { return prefix() / "bin" / "corvane"; }

  // The prefix as a session sees /usr: its programs on the path, its share
  // folder among the data folders.
  std::map<std::string, std::string> installed_environment() const {
    const char* path = std::getenv("PATH");
    return {{"PATH", (prefix() / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
            {"XDG_DATA_DIRS", (prefix() / "share").string() + ":/usr/local/share:/usr/share"}};
  }

  // Runs `command` as a program started from the session would.
  CommandResult in_session(const std::vector<std::string>& command) const {
    std::vector<std::string> full = session_environment(home);
    for (const auto& [name, value] : installed_environment()) full.push_back(name + "=" + value);
    full.insert(full.end(), command.begin(), command.end());
    return run_command(full);
  }

  TestService service;
  Driver driver{service};
  TempHome home;
};

TEST_F(InstalledShell, DesktopOpenersHandTheLinkToTheRunningShell) {
  const std::string app_id = CORVANE_APP_ID;
  const CommandResult handler = in_session({"xdg-mime", "query", "default", "x-scheme-handler/corvane"});
  EXPECT_EQ(handler.output, app_id + ".desktop\n");

  ShellOptions options;
  options.program = program();
  options.environment = installed_environment();
  ShellProcess shell(home, options);
  ASSERT_TRUE(driver.loaded_at(kStart)) << shell.standard_error();
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  // The desktop matches the window to its entry by StartupWMClass.
  EXPECT_NE(run_command({"xprop", "-id", std::to_string(*window), "WM_CLASS"}).output.find('"' + app_id + '"'),
            std::string::npos);

  EXPECT_EQ(in_session({"gio", "open", "corvane://auth?a=1"}).status, 0);
  EXPECT_TRUE(wait_for_get(service, "/desktop-auth-return?a=1"));
  EXPECT_EQ(in_session({"xdg-open", "corvane://auth?b=2"}).status, 0);
  EXPECT_TRUE(wait_for_get(service, "/desktop-auth-return?b=2"));

  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

// A link that starts the shell arrives before its sign-in listener exists, so
// it opens the start page and nothing else; the next link reaches it.
TEST_F(InstalledShell, LinkStartsTheShellWhenItIsNotRunning) {
  become_subreaper();
  // The shell started for the link keeps the opener's output open; give it none.
  EXPECT_EQ(in_session({"sh", "-c", "exec gio open \"$1\" >/dev/null", "sh", "corvane://auth?a=1"}).status, 0);
  ASSERT_TRUE(driver.loaded_at(kStart));
  const std::vector<pid_t> started = children_named("corvane");
  ASSERT_EQ(started.size(), 1u);
  const std::optional<WindowId> window = wait_for_window(started.front());
  ASSERT_TRUE(window);

  EXPECT_EQ(in_session({"gio", "open", "corvane://auth?a=2"}).status, 0);
  EXPECT_TRUE(wait_for_get(service, "/desktop-auth-return?a=2"));
  EXPECT_EQ(requested_paths(service, "/desktop-auth-return"), std::vector<std::string>{"/desktop-auth-return?a=2"});

  ASSERT_TRUE(request_close(*window));
  EXPECT_EQ(remaining_children(20s).size(), 0u);
}

}  // namespace
}  // namespace corvane::e2e
