// Not a private session: a cookie the service sets, and web storage, are still
// there when the shell starts again with the same user folders.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

TEST(Persistence, CookiesAndWebStorageSurviveARestart) {
  TestService service;
  const std::filesystem::path page = TestService::default_pages_folder() / "cookies/index.html";
  // Every request for the page gets the file's content plus a cookie with Max-Age, so the browser
  // keeps it across runs instead of only for the session; Secure means it is only sent over HTTPS.
  service.route("/", [page](const RecordedRequest&) {
    Response response;
    std::ifstream in(page);
    std::ostringstream content;
    content << in.rdbuf();
    response.body = content.str();
    response.headers = {{"Set-Cookie", "session=kept-across-runs; Max-Age=86400; Path=/; Secure; HttpOnly"}};
    return response;
  });
  TempHome home;

  {
    ShellProcess first(home);
    const std::optional<Report> loaded = service.wait_for_report("loaded");
    ASSERT_TRUE(loaded) << first.standard_error();
    // On the first run the page finds nothing in web storage.
    EXPECT_TRUE(loaded->body["storage"].is_null());
    const std::optional<WindowId> window = wait_for_window(first.pid());
    ASSERT_TRUE(window);
    ASSERT_TRUE(request_close(*window));
    const std::optional<Exit> exit = first.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 0);
  }
  // No child process of the first shell may outlive it before the second one starts on the same
  // folders.
  EXPECT_TRUE(remaining_children().empty());
  // Drops what the first run recorded, so the waits below see only the second run's report and
  // requests.
  service.clear();

  ShellProcess second(home);
  const std::optional<Report> loaded = service.wait_for_report("loaded");
  ASSERT_TRUE(loaded) << second.standard_error();
  EXPECT_EQ(loaded->body["storage"], "yes");
  const auto document = service.wait_for_request(
      [](const RecordedRequest& request) { return request.method == "GET" && request.path == "/"; });
  ASSERT_TRUE(document);
  EXPECT_NE(document->header("cookie").find("session=kept-across-runs"), std::string::npos)
      << "cookie header: " << document->header("cookie");
}

}  // namespace
}  // namespace corvane::e2e
