// Notifications and the page shims in the real shell: what reaches a
// notification server on the test's private session bus (a recorder that
// owns org.freedesktop.Notifications), what the page sees, and that links
// meant for a new window, alert, confirm and print open nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/notification_recorder.h"
#include "signin_desktop.h"

namespace corvane::e2e {
namespace {

using nlohmann::json;

const std::string kOptionsError = "invalid args `options` for command `notify`: ";

json refused(const std::string& command) {
  return {{"ok", false}, {"error", "Command " + command + " not allowed by ACL"}};
}
json not_found(const std::string& command) {
  return {{"ok", false}, {"error", "Command " + command + " not found"}};
}

// The visible windows of a process, in xdotool's words.
std::vector<std::string> shell_windows(pid_t pid) {
  const CommandResult found =
      run_command({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
  std::vector<std::string> windows;
  std::istringstream lines(found.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) windows.push_back(line);
  }
  return windows;
}

class Notifications : public ::testing::Test {
 protected:
  TestService service_;
  TempHome home_;
};

TEST_F(Notifications, ServicePageNotifiesAndItsOtherShimsDoNothing) {
  NotificationRecorder recorder;
  service_.route("/", "notification/service.html");
  ShellProcess shell(home_);
  const auto report = service_.wait_for_report("service");
  ASSERT_TRUE(report) << shell.standard_error();
  const json& r = report->body;
  for (const char* key : {"bigId", "nullSilent", "positionalNullId", "inboxText", "alertReturned"}) {
    ASSERT_TRUE(r.contains(key)) << key << " in " << r;
  }

  // "default" until the shim's query is answered, which may be before the
  // page's first script: either reading is right at the start.
  EXPECT_TRUE(r["permissionAtStart"] == "default" || r["permissionAtStart"] == "granted")
      << r["permissionAtStart"];
  EXPECT_EQ(r["permissionAfterLoad"], "granted");
  EXPECT_EQ(r["requestPermission"], json({{"ok", true}, {"value", "granted"}}));
  EXPECT_EQ(r["assignPermission"], "Readonly property");
  EXPECT_EQ(r["options"], json({{"title", "Hi"}, {"frozen", true}, {"methods", json::array()}}));

  const json sent_null = {{"ok", true}, {"value", nullptr}};
  for (const char* call : {"untitled", "sound", "silentSound", "ignored", "positional"}) {
    EXPECT_EQ(r[call], sent_null) << call;
  }
  EXPECT_EQ(r["bigId"]["error"],
            kOptionsError + "member `id`: invalid value: integer `5000000000`, expected i32");
  EXPECT_EQ(r["nullSilent"]["error"],
            kOptionsError + "member `silent`: invalid type: null, expected a boolean");
  EXPECT_EQ(r["positionalNullId"]["error"],
            kOptionsError + "member `id`: invalid type: null, expected i32");
  EXPECT_EQ(r["inboxText"]["error"],
            kOptionsError + "member `inboxLines`: invalid type: string \"one\", expected a sequence");

  EXPECT_EQ(r["cancel"], not_found("cancel"));
  EXPECT_EQ(r["sectionCancel"], not_found("cancel"));
  EXPECT_EQ(r["sectionPending"], not_found("get_pending"));
  EXPECT_EQ(r["sectionListener"], not_found("register_listener"));
  EXPECT_EQ(r["channels"], refused("plugin:notification|listChannels"));
  EXPECT_EQ(r["granted"], json({{"ok", true}, {"value", true}}));
  EXPECT_EQ(r["log"], refused("plugin:log|log"));

  // alert() returned, and with nothing: the engine's own alert would have
  // stopped the page until someone closed its dialog, and this report, sent
  // after it, would never have come.
  EXPECT_EQ(r["alertReturned"], "undefined");
  EXPECT_TRUE(r["confirmIsPromise"].get<bool>());
  EXPECT_EQ(r["confirm"], refused("plugin:dialog|confirm"));
  EXPECT_EQ(r["print"], refused("plugin:webview|print"));

  // Everything sent before the sentinel has arrived with it. Each goes to
  // the desktop in a task of its own, so they arrive in any order.
  const auto shown = recorder.wait_for(9);
  std::map<std::string, RecordedNotification> by_text;
  for (const RecordedNotification& n : shown) by_text.emplace(n.summary + "|" + n.body, n);
  std::vector<std::string> texts;
  for (const auto& [text, n] : by_text) texts.push_back(text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Corvane|No title", "Hi|", "Hi|There",
                                             "Positional|By position", "Section|Sent", "Sentinel|",
                                             "Silent sound|", "Sound|", "Tagged|"}));
  ASSERT_EQ(shown.size(), 9U);
  ASSERT_EQ(by_text.size(), 9U);
  EXPECT_FALSE(by_text.at("Hi|There").has_hint("sound-name"));
  EXPECT_EQ(by_text.at("Sound|").hints.at("sound-name"), "bell");
  EXPECT_EQ(by_text.at("Silent sound|").hints.at("sound-name"), "bell");
  EXPECT_FALSE(by_text.at("Tagged|").has_hint("sound-name"));
  for (const RecordedNotification& n : shown) {
    EXPECT_EQ(n.app_name, "Corvane");
    EXPECT_EQ(n.app_icon, CORVANE_E2E_APP_ID);
    EXPECT_EQ(n.hints.at("desktop-entry"), CORVANE_E2E_APP_ID);
    EXPECT_EQ(n.expire_timeout, -1);
  }

  // alert, confirm and print showed no window.
  const auto window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  EXPECT_EQ(shell_windows(shell.pid()), std::vector<std::string>{std::to_string(*window)});
}

TEST_F(Notifications, AnotherHostIsRefusedEverything) {
  NotificationRecorder recorder;
  const std::string sentinel = TestService::https_origin() + "/notification/sentinel.html";
  service_.route("/", [](const RecordedRequest&) {
    Response response;
    response.status = 302;
    response.headers.emplace_back(
        "Location", TestService::http_origin() + "/notification/other.html?next=" +
                        TestService::https_origin() + "/notification/sentinel.html");
    return response;
  });
  ShellProcess shell(home_);
  const auto report = service_.wait_for_report("other");
  ASSERT_TRUE(report) << shell.standard_error();
  const json& r = report->body;
  EXPECT_TRUE(r["hasNotification"].get<bool>());
  EXPECT_EQ(r["query"], "Command plugin:notification|is_permission_granted not allowed by ACL");
  EXPECT_EQ(r["permission"], "default");
  EXPECT_EQ(r["request"], "Command plugin:notification|request_permission not allowed by ACL");
  EXPECT_EQ(r["permissionAfterRequest"], "default");

  const auto shown = recorder.wait_for(1);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown.front().summary, "Sentinel");
}

// With no notification server, and with one that never answers, a notify
// call still resolves at once and the page's timer keeps its pace.
class Unresponsive : public Notifications, public ::testing::WithParamInterface<bool> {};

TEST_P(Unresponsive, NotifyResolvesAndThePageKeepsRunning) {
  std::unique_ptr<NotificationRecorder> hung;
  if (GetParam()) hung = std::make_unique<NotificationRecorder>(NotificationRecorder::Answers::kNever);
  service_.route("/", "notification/responsive.html");
  ShellProcess shell(home_);
  // A hand-over that waited for the server would take the bus's 25 s timeout,
  // longer than the report's deadline of 20 s from the start.
  const auto report = service_.wait_for_report("responsive", 20s);
  ASSERT_TRUE(report) << shell.standard_error();
  ASSERT_EQ(report->body["calls"].size(), 5U);
  for (const json& call : report->body["calls"]) EXPECT_EQ(call["ok"], true) << call;
  // The page's timers kept running.
  EXPECT_GT(report->body["ticks"].get<int>(), 0);
  if (hung) {
    EXPECT_EQ(hung->wait_for(5).size(), 5U);
  }
  EXPECT_TRUE(shell.running());
}

INSTANTIATE_TEST_SUITE_P(NoServerAndHungServer, Unresponsive, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Hung" : "Missing"; });

// Clicks as a user makes them, at the link's place on the screen.
void click(const Geometry& page, const json& at, const std::string& modifier = "") {
  const int x = page.x + at["x"].get<int>();
  const int y = page.y + at["y"].get<int>();
  run_command({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
  if (!modifier.empty()) run_command({"xdotool", "keydown", modifier});
  run_command({"xdotool", "click", "1"});
  if (!modifier.empty()) run_command({"xdotool", "keyup", modifier});
}

TEST_F(Notifications, LinksForANewWindowOpenNothing) {
  signin::register_desktop(home_);
  signin::RecordingBrowser browser(home_);
  service_.route("/", "notification/links.html");
  ShellProcess shell(home_);
  const auto links = service_.wait_for_report("links");
  ASSERT_TRUE(links) << shell.standard_error();
  const auto window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  const auto content = window_geometry(*window);
  ASSERT_TRUE(content);
  run_command({"xdotool", "windowactivate", "--sync", std::to_string(*window)});
  // The page sits at the bottom of the window, under the menu bar.
  Geometry page = *content;
  page.y += content->height - links->body["innerHeight"].get<int>();

  const json& l = links->body;
  click(page, l["blank"]);
  click(page, l["modified"], "ctrl");
  click(page, l["modified"], "shift");
  for (int n = 1; n <= 3; ++n) {
    const auto seen = service_.wait_for_report("click-" + std::to_string(n));
    ASSERT_TRUE(seen) << n;
    EXPECT_TRUE(seen->body["cancelled"].get<bool>()) << seen->body;
  }
  // A link whose clicks never reach the shims: the engine itself opens
  // nothing for a Ctrl- or Shift-click either.
  click(page, l["stopped"], "ctrl");
  click(page, l["stopped"], "shift");
  ASSERT_TRUE(service_.wait_for_report("click-5"));
  // The plain link navigates as usual; it is the first page to open.
  click(page, l["plain"]);
  const auto opened = service_.wait_for_report("opened");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->body["href"], TestService::https_origin() + "/notification/opened.html?via=plain");
  for (const RecordedRequest& request : service_.requests()) {
    EXPECT_EQ(request.path.find("via=blank"), std::string::npos) << request.path;
    EXPECT_EQ(request.path.find("via=modified"), std::string::npos) << request.path;
    EXPECT_EQ(request.path.find("via=stopped"), std::string::npos) << request.path;
  }
  EXPECT_TRUE(browser.opened().empty());
  EXPECT_EQ(shell_windows(shell.pid()), std::vector<std::string>{std::to_string(*window)});
}

// A notification as a desktop shows it, with a real notification server from
// Debian when one is installed (it is not a build dependency). With
// NOTIFICATION_SCREENSHOTS=<folder>, the screen is saved there.
TEST_F(Notifications, ADesktopServerShowsIt) {
  const std::filesystem::path daemon = "/usr/lib/notification-daemon/notification-daemon";
  if (!std::filesystem::exists(daemon)) GTEST_SKIP() << "no " << daemon;
  ShellOptions server_program;
  server_program.program = daemon;
  ShellProcess server(home_, server_program);
  for (int i = 0; i < 100; ++i) {
    const CommandResult owned = run_command(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
         "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
         "org.freedesktop.Notifications"});
    if (owned.output.find("true") != std::string::npos) break;
    std::this_thread::sleep_for(50ms);
  }
  service_.route("/", "notification/desktop.html");
  ShellProcess shell(home_);
  ASSERT_TRUE(service_.wait_for_report("sent")) << shell.standard_error();
  std::vector<std::string> popups;
  for (int i = 0; i < 100 && popups.empty(); ++i) {
    popups = shell_windows(server.pid());
    if (popups.empty()) std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(popups.size(), 1U);
  if (const char* folder = std::getenv("NOTIFICATION_SCREENSHOTS")) {
    std::this_thread::sleep_for(500ms);  // the popup's fade-in
    screenshot(std::filesystem::path(folder) / "desktop-notification.png");
  }
}

}  // namespace
}  // namespace corvane::e2e
