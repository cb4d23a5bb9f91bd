// The main window: one window, 1440 by 900 of content, centred on the screen,
// resizable but never below 1024 by 640.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

// Waits until the window's content reaches the expected size (or times out)
// and returns the last geometry read.
std::optional<Geometry> settle(WindowId window, int width, int height) {
  std::optional<Geometry> geometry;
  wait_until(
      [&] {
        geometry = window_geometry(window);
        return geometry && geometry->width == width && geometry->height == height;
      },
      5s, 100ms);
  return geometry;
}

// The application's menu bar sits in the window above the page: the settings'
// sizes are the page's, and the window's content area is taller by the bar.
int menu_bar_height(WindowId window, int page_height) {
  std::optional<Geometry> geometry;
  wait_until(
      [&] {
        geometry = window_geometry(window);
        return geometry && geometry->height > page_height;
      },
      5s, 100ms);
  return geometry ? geometry->height - page_height : 0;
}

TEST(MainWindow, OpensOneCentredWindowOfTheSettingsSizeThatCannotShrinkBelowTheMinimum) {
  TestService service;
  service.route("/", "window/index.html");
  TempHome home;
  ShellProcess shell(home);

  const std::optional<Report> loaded = service.wait_for_report("loaded");
  ASSERT_TRUE(loaded) << shell.standard_error();
  EXPECT_EQ(loaded->body["href"], TestService::https_origin() + "/");
  // The web view fills the content area.
  EXPECT_EQ(loaded->body["width"], 1440);
  EXPECT_EQ(loaded->body["height"], 900);

  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  EXPECT_EQ(visible_windows(shell.pid()).size(), 1u);
  const int bar = menu_bar_height(*window, 900);
  EXPECT_GT(bar, 0);
  EXPECT_LT(bar, 60);
  const std::optional<Geometry> opened = settle(*window, 1440, 900 + bar);
  const std::optional<Geometry> screen = screen_geometry();
  ASSERT_TRUE(opened && screen);
  EXPECT_EQ(screen->width, 1920);
  EXPECT_EQ(screen->height, 1200);
  EXPECT_EQ(opened->width, 1440);
  EXPECT_EQ(opened->height, 900 + bar);
  // Centred: the window manager's frame may shift the content by its title
  // bar and border, never by more.
  EXPECT_LE(std::abs(opened->x - (1920 - 1440) / 2), 40) << opened->x;
  EXPECT_LE(std::abs(opened->y - (1200 - 900 - bar) / 2), 40) << opened->y;

  request_size(*window, 640, 400);
  const std::optional<Geometry> shrunk = settle(*window, 1024, 640 + bar);
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(shrunk->width, 1024);
  EXPECT_EQ(shrunk->height, 640 + bar);

  request_size(*window, 1700, 1000 + bar);
  const std::optional<Geometry> grown = settle(*window, 1700, 1000 + bar);
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->width, 1700);
  EXPECT_EQ(grown->height, 1000 + bar);
  EXPECT_TRUE(service.wait_for_report("resized-1700x1000"));

  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace corvane::e2e
