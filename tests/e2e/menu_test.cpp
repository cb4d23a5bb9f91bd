// The application menu: its shortcuts quit, close, edit the service page's
// text fields and manage the window; the menu bar opens with the keyboard.
// Keys go through xdotool to the focused shell window, as a user types them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  return wait_until(condition, timeout, 100ms);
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
  for (const char* key : {"a", "c", "v"}) EXPECT_TRUE(service_.wait_for_report(std::string("keydown-ctrl-") + key, 1s));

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

// The application's well-known name on the session bus (owned by the shell's
// process) and its object path, where GTK exports the actions and the menu bar.
struct BusAddress {
  std::string name;
  std::string path;
};

std::optional<BusAddress> bus_address(pid_t pid) {
  const auto call = [](const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                        "--object-path", "/org/freedesktop/DBus", "--method"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_command(command).output;
  };
  const std::string names = call({"org.freedesktop.DBus.ListNames"});
  for (std::size_t at = names.find('\''); at != std::string::npos; at = names.find('\'', at + 1)) {
    const std::size_t end = names.find('\'', at + 1);
    if (end == std::string::npos) break;
    const std::string name = names.substr(at + 1, end - at - 1);
    at = end;
    if (name.empty() || name[0] == ':' || name.starts_with("org.freedesktop.")) continue;
    if (call({"org.freedesktop.DBus.GetConnectionUnixProcessID", name}) != "(uint32 " + std::to_string(pid) + ",)\n") {
      continue;
    }
    std::string path = "/" + name;
    for (char& c : path) c = c == '.' ? '/' : c;
    return BusAddress{name, path};
  }
  return std::nullopt;
}

// Calls `method` on the application's object, or on the object below it at
// `subpath` ("/menus/menubar").
std::string call_application(const BusAddress& address, const std::vector<std::string>& method,
                             const std::string& subpath = "") {
  std::vector<std::string> command = {"gdbus", "call", "--session", "--dest", address.name,
                                      "--object-path", address.path + subpath, "--method"};
  command.insert(command.end(), method.begin(), method.end());
  return run_command(command).output;
}

// The menu items' actions are the application's, as a desktop's global menu
// would activate them; the exported menu bar carries the labels as GTK shows them.
TEST_F(MenuTest, MenuActionsAndLabelsAsTheDesktopSeesThem) {
  const std::optional<BusAddress> address = bus_address(shell_.pid());
  ASSERT_TRUE(address);

  const std::string actions = call_application(*address, {"org.gtk.Actions.List"});
  for (const char* action : {"about", "hide", "quit", "close-window", "undo", "redo", "cut", "copy", "paste",
                             "select-all", "toggle-fullscreen", "minimize", "zoom"}) {
    EXPECT_NE(actions.find("'" + std::string(action) + "'"), std::string::npos) << action << " in " << actions;
  }

  const std::string bar = call_application(*address, {"org.gtk.Menus.Start", "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]"},
                                            "/menus/menubar");
  for (const char* text : {"'Corvane'", "'About Corvane'", "'Quit Corvane'", "'C_lose Window'", "'Cu_t'", "'_Copy'",
                           "'_Paste'", "'Select _All'", "'_Minimize'", "'Zoom'", "'Toggle Full Screen'",
                           "'corvane.window-menu'", "'corvane.help-menu'", "'app.select-all'"}) {
    EXPECT_NE(bar.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(bar.find("Services"), std::string::npos);
  EXPECT_EQ(bar.find("Hide Others"), std::string::npos);

  // Zoom maximises the window and restores it.
  const std::string maximised = "_NET_WM_STATE_MAXIMIZED_VERT";
  ASSERT_FALSE(has_state(maximised));
  call_application(*address, {"org.gtk.Actions.Activate", "zoom", "[]", "{}"});
  EXPECT_TRUE(eventually([&] { return has_state(maximised); }));
  call_application(*address, {"org.gtk.Actions.Activate", "zoom", "[]", "{}"});
  EXPECT_TRUE(eventually([&] { return !has_state(maximised); }));

  // About opens the standard about window of the application.
  call_application(*address, {"org.gtk.Actions.Activate", "about", "[]", "{}"});
  EXPECT_TRUE(wait_for_window(shell_.pid(), 10s, "About Corvane"));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(screenshot("/tmp/about-corvane.png"));

  call_application(*address, {"org.gtk.Actions.Activate", "quit", "[]", "{}"});
  const std::optional<Exit> exit = shell_.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace corvane::e2e
