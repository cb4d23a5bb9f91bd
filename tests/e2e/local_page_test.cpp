// The built-in page under the local origin: a service page that leads the
// window there shows the placeholder, and one and a half seconds later the
// window is back on the service's root. Every path under the origin answers
// with the same page.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string encode_query_value(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

// The colour of one pixel of a screenshot, as "srgb(r,g,b)".
std::string pixel(const std::string& file, int x, int y) {
  return run_command({"convert", file, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
                      "info:"})
      .output;
}

TEST(LocalPage, EveryPathShowsThePlaceholderThenReturnsToTheServiceRoot) {
  const std::vector<std::string> paths = {"/", "/index.html", "/index", "/nested/path/that/names/nothing",
                                          "/caf%C3%A9%20%E2%9C%93"};
  TestService service;
  // Each visit of the service root leads the window to the next local path;
  // the placeholder's redirect brings it back to the root.
  std::atomic<std::size_t> visits{0};
  service.route("/", [&](const RecordedRequest&) {
    const std::size_t step = visits++;
    Response response;
    response.status = 302;
    const std::string next = step < paths.size() ? "/menu/go.html?step=" + std::to_string(step) + "&to=" +
                                                       encode_query_value("corvane-app://localhost" + paths[step])
                                                 : "/menu/done.html";
    response.headers = {{"Location", next}};
    return response;
  });
  TempHome home;
  ShellProcess shell(home);

  for (std::size_t step = 0; step < paths.size(); ++step) {
    SCOPED_TRACE(paths[step]);
    const std::optional<Report> leaving = service.wait_for_report("leaving-" + std::to_string(step));
    ASSERT_TRUE(leaving) << shell.standard_error();
    service.clear();
    const auto redirected = [&service] {
      return service.wait_for_request([](const RecordedRequest& request) { return request.path == "/"; },
                                      0ms);
    };
    if (step == 0) {
      // The placeholder as the user sees it: the violet page over the whole content.
      const std::optional<WindowId> window = wait_for_window(shell.pid());
      ASSERT_TRUE(window);
      const std::optional<Geometry> geometry = window_geometry(*window);
      ASSERT_TRUE(geometry);
      const int x = geometry->x + geometry->width / 4;
      const int y = geometry->y + geometry->height / 2;
      // Looked for while the placeholder is up, that is until its redirect.
      bool violet = false;
      const Clock::time_point give_up = Clock::now() + 15s;
      while (!violet && !redirected() && Clock::now() < give_up) {
        ASSERT_TRUE(screenshot("/tmp/local-page.png"));
        violet = pixel("/tmp/local-page.png", x, y) == "srgb(90,79,229)";
      }
      EXPECT_TRUE(violet) << pixel("/tmp/local-page.png", x, y);
    }
    // The redirect waits 1500 ms from the placeholder's script, which runs
    // after the service page reported that it was leaving (both times as the
    // service saw the requests).
    const std::optional<RecordedRequest> root =
        service.wait_for_request([](const RecordedRequest& request) { return request.path == "/"; }, 15s);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->method, "GET");
    EXPECT_TRUE(root->tls);
    EXPECT_GE(root->received - leaving->request.received, 1500ms);
  }
  const std::optional<Report> back = service.wait_for_report("back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body["href"], TestService::https_origin() + "/menu/done.html");
  EXPECT_EQ(visits.load(), paths.size() + 1);

  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window);
  ASSERT_TRUE(request_close(*window));
  const std::optional<Exit> exit = shell.wait_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace corvane::e2e
