// The application menu: its shortcuts quit, close, edit the service page's
// text fields and manage the window; the menu bar opens with the keyboard.
// Keys go through xdotool to the focused shell window, as a user types them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

// The shell on a page with two text fields, the first one focused.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_.route("/", "menu/fields.html");
    const std::optional<Report> loaded = service_.wait_for_report("loaded");
    ASSERT_TRUE(loaded) << shell_.standard_error();
    const std::optional<WindowId> window = wait_for_window(shell_.pid());
    ASSERT_TRUE(window);
    window_ = *window;
    activate();
  }

  void activate() { run_command({"xdotool", "windowactivate", "--sync", std::to_string(window_)}); }

  void press(const std::string& keys) {
    run_command({"xdotool", "key", "--clearmodifiers", keys});
    // Give the key's effect time to reach the page before the next key.
    std::this_thread::sleep_for(200ms);
  }

  // The window manager's state atoms of the window (_NET_WM_STATE_...).
  std::string window_state() const {
    return run_command({"xprop", "-id", std::to_string(window_), "_NET_WM_STATE"}).output;
  }
  bool has_state(const std::string& atom) const { return window_state().find(atom) != std::string::npos; }

  // F10 opens the menu bar's first submenu, which takes the focus from the page.
  void open_menu_bar() {
    service_.clear();
    press("F10");
    ASSERT_TRUE(service_.wait_for_report("blur"));
  }

  void close_and_expect_status_zero() {
    request_close(window_);
    const std::optional<Exit> exit = shell_.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 0);
  }

  TestService service_;
  TempHome home_;
  ShellProcess shell_{home_};
  WindowId window_ = 0;
};

// Quit, and Close Window on the only window, end the shell with status 0.
class EndingShortcutTest : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndingShortcutTest, EndsWithStatusZero) {
  press(GetParam());
  const std::optional<Exit> exit = shell_.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  EXPECT_FALSE(exit->signal);
}

INSTANTIATE_TEST_SUITE_P(QuitAndCloseWindow, EndingShortcutTest, ::testing::Values("ctrl+q", "ctrl+w"));

TEST_F(MenuTest, EditingShortcutsWorkInThePagesTextFields) {
  // Select all and copy in the first field, paste into the second.
  press("ctrl+a");
  press("ctrl+c");
  press("Tab");
  press("ctrl+v");
  EXPECT_TRUE(service_.wait_for_report("target-kopija-123", 10s));

  // Cut empties the second field; undo brings the text back, redo takes it again.
  press("ctrl+a");
  press("ctrl+x");
  EXPECT_TRUE(service_.wait_for_report("target-", 10s));
  service_.clear();
  press("ctrl+z");
  EXPECT_TRUE(service_.wait_for_report("target-kopija-123", 10s));
  service_.clear();
  press("ctrl+shift+z");
  EXPECT_TRUE(service_.wait_for_report("target-", 10s));

  // What was cut is on the clipboard: paste it twice.
  press("ctrl+v");
  press("ctrl+v");
  EXPECT_TRUE(service_.wait_for_report("target-kopija-123kopija-123", 10s));
  close_and_expect_status_zero();
}

TEST_F(MenuTest, WindowShortcutsToggleFullScreenAndMinimise) {
  const std::string fullscreen = "_NET_WM_STATE_FULLSCREEN";
  const std::string hidden = "_NET_WM_STATE_HIDDEN";
  ASSERT_FALSE(has_state(fullscreen));

  press("F11");
  EXPECT_TRUE(eventually([&] { return has_state(fullscreen); }));
  EXPECT_TRUE(eventually([&] {
    const std::optional<Geometry> geometry = window_geometry(window_);
    return geometry && geometry->width == 1920 && geometry->height == 1200;
  }));
  press("F11");
  EXPECT_TRUE(eventually([&] { return !has_state(fullscreen); }));
  press("ctrl+super+f");
  EXPECT_TRUE(eventually([&] { return has_state(fullscreen); }));
  press("ctrl+super+f");
  EXPECT_TRUE(eventually([&] { return !has_state(fullscreen); }));
  // Back at the size it had: the page is 1440 wide again.
  EXPECT_TRUE(service_.wait_for_report("size-1440x900"));

  press("ctrl+m");
  EXPECT_TRUE(eventually([&] { return has_state(hidden); }));
  activate();
  EXPECT_TRUE(eventually([&] { return !has_state(hidden); }));
  // Hide has no other meaning on Linux than minimising the window.
  press("ctrl+h");
  EXPECT_TRUE(eventually([&] { return has_state(hidden); }));
  close_and_expect_status_zero();
}

TEST_F(MenuTest, EditMenuOpensFromTheKeyboard) {
  open_menu_bar();
  // Two steps right of the application's submenu is "Edit".
  press("Right");
  press("Right");
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(screenshot("/tmp/edit-menu.png"));
  press("Escape");
  press("Escape");
  close_and_expect_status_zero();
}

}  // namespace
}  // namespace corvane::e2e
