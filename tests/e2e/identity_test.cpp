// The browser identity: byte for byte on every request of the main window and
// in what page scripts read.

#include <gtest/gtest.h>

#include "harness/harness.h"

namespace corvane::e2e {
namespace {

// The exact string the shell must present, compared whole, with no prefix or substring match,
// against script reports and request headers.
constexpr const char* kIdentity =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/17.4 Safari/605.1.15 CorvaneDesktop/1.0";

TEST(BrowserIdentity, SentOnTheDocumentAndSubresourceRequestsAndReadByScripts) {
  TestService service;
  service.route("/", "identity/index.html");
  TempHome home;
  ShellProcess shell(home);

  // The report may arrive before this call; wait_for_report also returns past reports, within its
  // default 20 s.
  const std::optional<Report> report = service.wait_for_report("identity");
  ASSERT_TRUE(report) << shell.standard_error();
  EXPECT_EQ(report->body["userAgent"], kIdentity);
  EXPECT_EQ(report->body["checked"], true);

  // A page that reports has already loaded, so this match is usually found among the recorded
  // requests without waiting.
  const auto document = service.wait_for_request(
      [](const RecordedRequest& request) { return request.method == "GET" && request.path == "/"; });
  const auto script = service.wait_for_request([](const RecordedRequest& request) {
    return request.path == "/identity/check.js";
  });
  ASSERT_TRUE(document && script);
  // The document came through one of the HTTPS listeners, not the plain HTTP one.
  EXPECT_TRUE(document->tls);
  EXPECT_EQ(document->header("user-agent"), kIdentity);
  EXPECT_EQ(script->header("user-agent"), kIdentity);
  EXPECT_EQ(report->request.header("user-agent"), kIdentity);
  // This covers every recorded request, including the report's own POST; a missing header reads as
  // "" and fails.
  for (const RecordedRequest& request : service.requests()) {
    EXPECT_EQ(request.header("user-agent"), kIdentity) << request.path;
  }
}

}  // namespace
}  // namespace corvane::e2e
