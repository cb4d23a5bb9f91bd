// Desktop sign-in: the sign-in page leaves the window for the system browser,
// and a "corvane" link from the browser leads the window to the return page.
//
// The desktop is real: a recording "browser" registered for http and https in
// the test's XDG_DATA_HOME receives what the shell hands over, the shell's own
// desktop file routes "corvane" links to it through `gio open`, and openbox
// decides which window is in front.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "harness/harness.h"

extern char** environ;

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kService = TestService::https_origin();  // https://localhost:<port>
const std::string kStart = kService + "/";

void write_file(const fs::path& file, const std::string& text, bool executable = false) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
  if (executable) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

// A program registered as the desktop's default handler for http, https and a
// scheme of no browser's, recording every address it is started with.
class RecordingBrowser {
 public:
  explicit RecordingBrowser(const TempHome& home) : log_(home.root() / "browser.log") {
    const fs::path script = home.root() / "browser.sh";
    write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_.string() + "'\n", true);
    write_file(home.data() / "applications" / "recording-browser.desktop",
               "[Desktop Entry]\nType=Application\nName=Recording browser\nExec=" + script.string() +
                   " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/x-corvane-test;\n");
  }

  std::vector<std::string> opened() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Waits until `count` addresses have been recorded; returns what was.
  std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds timeout = 10s) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines = opened();
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      lines = opened();
    }
    return lines;
  }

 private:
  fs::path log_;
};

// Declares the test build of the shell as the handler of "corvane" links and
// the recording browser as the default for web addresses.
void register_desktop(const TempHome& home) {
  write_file(home.data() / "applications" / "corvane-e2e.desktop",
             "[Desktop Entry]\nType=Application\nName=Corvane\nExec=" + ShellOptions::default_program().string() +
                 " %u\nMimeType=x-scheme-handler/corvane;\n");
  const std::string defaults =
      "[Default Applications]\n"
      "x-scheme-handler/http=recording-browser.desktop\n"
      "x-scheme-handler/https=recording-browser.desktop\n"
      "x-scheme-handler/x-corvane-test=recording-browser.desktop\n"
      "x-scheme-handler/corvane=corvane-e2e.desktop\n";
  write_file(home.config() / "mimeapps.list", defaults);
  write_file(home.data() / "applications" / "mimeapps.list", defaults);
}

// The environment a program started from the user's session would have.
[[maybe_unused]] std::vector<std::string> session_environment(const TempHome& home) {
  return {"env",
          "HOME=" + home.home().string(),
          "XDG_CONFIG_HOME=" + home.config().string(),
          "XDG_DATA_HOME=" + home.data().string(),
          "XDG_CACHE_HOME=" + home.cache().string()};
}

// The commands the driver page (pages/signin/driver.html) runs, one at a time.
class Driver {
 public:
  explicit Driver(TestService& service) : service_(service) {
    service_.route("/signin/next", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      Response response;
      if (queue_.empty()) {
        response.status = 204;
      } else {
        response.content_type = "application/json";
        response.body = queue_.front().dump();
        queue_.pop_front();
      }
      return response;
    });
  }

  // Queues a command and returns its id.
  std::string send(const std::string& kind, const std::string& url) {
    std::lock_guard lock(mutex_);
    const std::string id = std::to_string(++last_id_);
    queue_.push_back({{"id", id}, {"kind", kind}, {"url", url}});
    return id;
  }

  // What the page reported once the command had settled (the page stayed).
  std::optional<nlohmann::json> after(const std::string& id) const {
    const auto report = service_.wait_for_report("after-" + id);
    if (!report) return std::nullopt;
    return report->body;
  }

  // A driver page loaded at exactly `href`.
  bool loaded_at(const std::string& href, std::chrono::milliseconds timeout = 20s) const {
    return json_request("/report/loaded", "href", href, timeout).has_value();
  }

  // The page that ran command `id` was left.
  bool left_during(const std::string& id) const { return json_request("/report/left", "id", id, 10s).has_value(); }

 private:
  std::optional<RecordedRequest> json_request(const std::string& path, const std::string& key,
                                              const std::string& value, std::chrono::milliseconds timeout) const {
    return service_.wait_for_request(
        [&](const RecordedRequest& request) {
          if (request.method != "POST" || request.path != path) return false;
          const auto body = nlohmann::json::parse(request.body, nullptr, false);
          return body.is_object() && body.value(key, nlohmann::json()) == value;
        },
        timeout);
  }

  TestService& service_;
  std::mutex mutex_;
  std::deque<nlohmann::json> queue_;
  int last_id_ = 0;
};

// Requests the service received for a path that starts with `prefix`.
std::vector<std::string> requested_paths(const TestService& service, const std::string& prefix) {
  std::vector<std::string> paths;
  for (const RecordedRequest& request : service.requests()) {
    if (request.method == "GET" && request.path.rfind(prefix, 0) == 0) paths.push_back(request.path);
  }
  return paths;
}

std::optional<RecordedRequest> wait_for_get(const TestService& service, const std::string& path,
                                            std::chrono::milliseconds timeout = 20s) {
  return service.wait_for_request(
      [&](const RecordedRequest& request) { return request.method == "GET" && request.path == path; }, timeout);
}

void serve_driver(TestService& service, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) service.route(path, "signin/driver.html");
}

TEST(SignInPage, OpensInTheBrowserWhileTheWindowStays) {
  TestService service;
  serve_driver(service, {"/", "/desktop-auth-return", "/desktop-auth/next", "/Desktop-Auth", "/%64esktop-auth",
                         "/desktop-auth"});
  Driver driver(service);
  TempHome home;
  RecordingBrowser browser(home);
  register_desktop(home);
  ShellProcess shell(home);
  ASSERT_TRUE(driver.loaded_at(kStart)) << shell.standard_error();
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);

  std::vector<std::string> expected;
  // Each refused navigation: the exact address reaches the browser, and the
  // page that asked is still there afterwards.
  const auto expect_handed_over = [&](const std::string& kind, const std::string& url) {
    SCOPED_TRACE(kind + " " + url);
    const std::string id = driver.send(kind, url);
    if (kind == "link") {
      ASSERT_TRUE(service.wait_for_report("link-ready-" + id));
      const std::optional<Geometry> area = window_geometry(*window);
      ASSERT_TRUE(area);
      run_command({"xdotool", "mousemove", "--sync", std::to_string(area->x + area->width / 2),
                   std::to_string(area->y + area->height / 2), "click", "1"});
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
  // The service never saw the sign-in page requested.
  EXPECT_EQ(requested_paths(service, "/desktop-auth?"), std::vector<std::string>{});
  EXPECT_EQ(requested_paths(service, "/desktop-auth/"), std::vector<std::string>{});

  // Paths that only look alike, and the sign-in path on another host, stay.
  for (const char* path :
       {"/desktop-auth-return?from=stay", "/desktop-auth/next", "/Desktop-Auth", "/%64esktop-auth"}) {
    SCOPED_TRACE(path);
    driver.send("location", kService + path);
    EXPECT_TRUE(wait_for_get(service, path));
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
  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

// Names that no resolver here knows: the navigation is allowed (the page is
// left for the engine's error page) and nothing reaches the browser.
TEST(SignInPage, SubdomainAndFinalDotStayInTheWindow) {
  for (const char* host : {"sub.localhost", "localhost."}) {
    SCOPED_TRACE(host);
    TestService service;
    serve_driver(service, {"/"});
    Driver driver(service);
    TempHome home;
    RecordingBrowser browser(home);
    register_desktop(home);
    ShellProcess shell(home);
    ASSERT_TRUE(driver.loaded_at(kStart)) << shell.standard_error();
    const std::string id =
        driver.send("location", "https://" + std::string(host) + ":" + std::to_string(TestService::https_port()) + "/desktop-auth");
    EXPECT_TRUE(driver.left_during(id));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(browser.opened(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace corvane::e2e
