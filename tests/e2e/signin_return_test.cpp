// The sign-in return: a "corvane" link that the desktop hands the running
// shell leads the main window to the service's return page with the link's
// query, and brings the window to the front unless it is minimised.

#include <gtest/gtest.h>

#include <thread>

#include "signin_desktop.h"

namespace corvane::e2e {
namespace {

using namespace signin;

const std::string kReturn = kService + "/desktop-auth-return";

class SignInReturn : public SignInDesktop {
 protected:
  // The return page requested with exactly `query`, and loaded in the window.
  void expect_return_page(const std::string& query) {
    SCOPED_TRACE(query);
    EXPECT_TRUE(wait_for_get(service, "/desktop-auth-return?" + query));
    EXPECT_TRUE(driver.loaded_at(kReturn + "?" + query));
  }
};

TEST_F(SignInReturn, LinkLeadsToTheReturnPageAndBringsTheWindowToTheFront) {
  start_shell();
  BackgroundProgram other({"xmessage", "-center", "another application"});
  ASSERT_TRUE(wait_for_active([&](std::optional<WindowId> active) { return active && active != window; }));

  EXPECT_EQ(gio_open(home, "corvane://x/y?a=1&b=2#f").status, 0);
  expect_return_page("a=1&b=2");
  EXPECT_TRUE(wait_for_active([&](std::optional<WindowId> active) { return active == window; }))
      << "active window: " << active_window().value_or(0);
  close_shell();
}

// Second starts with links, as the desktop runs the shell's desktop file:
// each hands its links over and exits at once with status 0.
TEST_F(SignInReturn, QueryIsCarriedOverAsItStandsAndOnlyTheFirstLinkCounts) {
  start_shell();
  const auto hand_over = [&](const std::vector<std::string>& links) {
    const std::optional<Exit> second = start_again_with(home, links);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 0);
  };

  hand_over({"corvane://x"});
  expect_return_page("");

  hand_over({"corvane://elsewhere/path?t=a%20b%2Fc%25&u=%C3%A9#dropped"});
  expect_return_page("t=a%20b%2Fc%25&u=%C3%A9");

  hand_over({"corvane://x?first=1", "corvane://x?second=2"});
  expect_return_page("first=1");

  // One link that is no URL (its port is out of range) spoils the event.
  hand_over({"corvane://x?good=1", "corvane://x:99999/?bad=1"});
  hand_over({"corvane://x?after=1"});
  expect_return_page("after=1");

  EXPECT_EQ(requested_paths(service, "/desktop-auth-return?"),
            (std::vector<std::string>{"/desktop-auth-return?", "/desktop-auth-return?t=a%20b%2Fc%25&u=%C3%A9",
                                      "/desktop-auth-return?first=1", "/desktop-auth-return?after=1"}));
  close_shell();
}

TEST_F(SignInReturn, MinimisedWindowIsNavigatedButStaysMinimised) {
  start_shell();
  run_command({"xdotool", "windowminimize", "--sync", std::to_string(*window)});
  ASSERT_TRUE(is_minimised(*window));

  EXPECT_EQ(gio_open(home, "corvane://x?while=minimised").status, 0);
  expect_return_page("while=minimised");
  // A second link's page comes after anything the first one could have done
  // to the window.
  EXPECT_EQ(gio_open(home, "corvane://x?sentinel=1").status, 0);
  expect_return_page("sentinel=1");
  EXPECT_TRUE(is_minimised(*window));
  EXPECT_NE(active_window(), window);
  shell->kill_now();
}

// A link that comes with the start itself arrives before the sign-in listener
// exists: the shell starts on its start page and goes nowhere else. Links
// after that are followed.
TEST_F(SignInReturn, LinkAtLaunchStartsTheShellWithoutNavigating) {
  start_shell({"corvane://x?early=1"});
  EXPECT_EQ(gio_open(home, "corvane://x?later=1").status, 0);
  expect_return_page("later=1");
  // The later link's page is handled after the early one: had the early one
  // gone anywhere, its page would be here too.
  EXPECT_EQ(requested_paths(service, "/desktop-auth-return"),
            std::vector<std::string>{"/desktop-auth-return?later=1"});
  close_shell();
}

}  // namespace
}  // namespace corvane::e2e
