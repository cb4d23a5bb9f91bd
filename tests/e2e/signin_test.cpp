// Desktop sign-in: the sign-in page leaves the window for the system browser,
// and a "corvane" link from the browser leads the window to the return page.
//
// The desktop is real: a recording "browser" registered for http and https in
// the test's XDG_DATA_HOME receives what the shell hands over, the shell's own
// desktop file routes "corvane" links to it through `gio open`, and openbox
// decides which window is in front.

#include <gtest/gtest.h>

#include <thread>

#include "signin_desktop.h"

namespace corvane::e2e {
namespace {

using namespace signin;

using SignInPage = SignInDesktop;

TEST_F(SignInPage, OpensInTheBrowserWhileTheWindowStays) {
  start_shell();

  std::vector<std::string> expected;
  // Each refused navigation: the exact address reaches the browser, and the
  // page that asked is still there afterwards.
  const auto expect_handed_over = [&](const std::string& kind, const std::string& url) {
    SCOPED_TRACE(kind + " " + url);
    const std::string id = driver.send(kind, url);
    if (kind == "link") {
      ASSERT_TRUE(service.wait_for_report("link-ready-" + id));
      click_window_middle(*window);
    }
    expected.push_back(url);
    EXPECT_EQ(browser.wait_for(expected.size()), expected);
    const auto after = driver.after(id);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["href"], kStart);
    if (kind == "frame") {
      EXPECT_EQ((*after)["frame"], "about:blank");
    }
  };

  expect_handed_over("link", kService + "/desktop-auth//?from=click&next=%2Fhome#section");
  expect_handed_over("location", kService + "/desktop-auth?from=script#step-2");
  expect_handed_over("frame", kService + "/desktop-auth/?from=frame");
  expect_handed_over("location", "http://localhost:" + std::to_string(TestService::https_port()) +
                                     "/desktop-auth?from=http");
  expect_handed_over("location", "https://localhost:1234/desktop-auth///?from=port");

  // Another scheme with the sign-in host and path is refused as well, but is
  // never handed to the desktop (the browser is registered for it too).
  {
    const std::string id = driver.send("location", "x-corvane-test://localhost/desktop-auth?from=other-scheme");
    const auto after = driver.after(id);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["href"], kStart);
  }
  expect_handed_over("location", kService + "/desktop-auth");
  // Without a GPU the shell draws on the CPU and turns GTK's GL off for
  // itself; the browser it starts gets the desktop's own settings.
  EXPECT_EQ(browser.drawing_settings(), (std::vector<std::string>{"GSK_RENDERER=", "GDK_DEBUG="}));
  // The service never saw the sign-in page requested.
  EXPECT_EQ(requested_paths(service, "/desktop-auth?"), std::vector<std::string>{});
  EXPECT_EQ(requested_paths(service, "/desktop-auth/"), std::vector<std::string>{});

  // Paths that only look alike, and the sign-in path on another host, stay:
  // the page loads at exactly that address. (The test service's HTTP library
  // decodes "%64" before it records the request, so only the page can tell.)
  for (const char* path :
       {"/desktop-auth-return?from=stay", "/desktop-auth/next", "/Desktop-Auth", "/%64esktop-auth"}) {
    SCOPED_TRACE(path);
    driver.send("location", kService + path);
    EXPECT_TRUE(driver.loaded_at(kService + std::string(path)));
  }
  const std::string other_host = TestService::http_origin() + "/desktop-auth?from=other-host";
  driver.send("location", other_host);
  const auto plain = wait_for_get(service, "/desktop-auth?from=other-host");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->tls);
  EXPECT_TRUE(driver.loaded_at(other_host));
  driver.send("location", kStart + "?back");
  EXPECT_TRUE(driver.loaded_at(kStart + "?back"));

  EXPECT_EQ(browser.opened(), expected);
  close_shell();
}

// A desktop where no program handles web addresses: nothing in the data
// folders declares https, there is no defaults list and no BROWSER. The
// sign-in page is still kept out of the window, the hand-over fails quietly,
// and the page that asked carries on as it was.
class SignInWithoutBrowser : public ::testing::Test {
 protected:
  void SetUp() override { serve_driver(service, {"/", "/desktop-auth", "/desktop-auth-return"}); }

  TestService service;
  Driver driver{service};
  TempHome home;
};

TEST_F(SignInWithoutBrowser, TheSignInPageStaysOutAndThePageLosesNothing) {
  ShellOptions options;
  options.environment = desktop_without_programs(home);
  options.unset_environment = {"BROWSER"};
  {
    // Nothing on this desktop would open a web address.
    std::vector<std::string> open = {"env", "-u", "BROWSER"};
    for (const auto& [name, value] : options.environment) open.push_back(name + "=" + value);
    const std::vector<std::string> session = session_environment(home);
    open.insert(open.end(), session.begin() + 1, session.end());
    open.insert(open.end(), {"gio", "open", kService + "/desktop-auth"});
    ASSERT_NE(run_command(open).status, 0);
  }
  ShellProcess shell(home, options);
  const std::optional<Report> loaded = service.wait_for_report("loaded");
  ASSERT_TRUE(loaded) << shell.standard_error();
  const nlohmann::json page = loaded->body["page"];
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);

  for (const char* kind : {"location", "link", "frame", "location"}) {
    SCOPED_TRACE(kind);
    const std::string id = driver.send(kind, kService + "/desktop-auth?from=" + kind);
    if (std::string(kind) == "link") {
      ASSERT_TRUE(service.wait_for_report("link-ready-" + id));
      click_window_middle(*window);
    }
    // The same page, never reloaded, answers from where it was.
    const auto after = driver.after(id);
    ASSERT_TRUE(after) << shell.standard_error();
    EXPECT_EQ((*after)["href"], kStart);
    EXPECT_EQ((*after)["page"], page);
    EXPECT_TRUE(shell.running()) << shell.standard_error();
  }
  EXPECT_EQ(requested_paths(service, "/desktop-auth?"), std::vector<std::string>{});

  // The window goes on navigating as usual, and closes as usual.
  driver.send("location", kService + "/desktop-auth-return?after=no-browser");
  EXPECT_TRUE(driver.loaded_at(kService + "/desktop-auth-return?after=no-browser"));
  const std::string errors = shell.standard_error();
  EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

// Names that no resolver here knows: the navigation is allowed (the page is
// left for the engine's error page) and nothing reaches the browser.
class SignInPageOtherHost : public SignInDesktop, public ::testing::WithParamInterface<const char*> {};

TEST_P(SignInPageOtherHost, StaysInTheWindow) {
  start_shell();
  const std::string port = std::to_string(TestService::https_port());
  const std::string id = driver.send("location", "https://" + std::string(GetParam()) + ":" + port + "/desktop-auth");
  EXPECT_TRUE(driver.left_during(id));
  // Leaving shows the navigation was let through, but the desktop starts a
  // browser in its own time, and with the driver page gone (the engine's
  // error page is in the window) no later hand-over can be asked for to wait
  // on. So this waits a moment instead.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(browser.opened(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SubdomainAndFinalDot, SignInPageOtherHost, ::testing::Values("sub.localhost", "localhost."));

}  // namespace
}  // namespace corvane::e2e
