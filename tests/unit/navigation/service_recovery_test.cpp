#include "navigation/service_recovery.h"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "navigation/failure_page.h"

namespace corvane::navigation {
namespace {

using namespace std::chrono_literals;

const settings::Service kService{"app.corvane.example", 8443, {}};
const std::string kHome = "https://app.corvane.example:8443/";
const RecoveryClock::time_point kStart{};

TEST(Backoff, DoublesFromOneSecondUpToThirty) {
  Backoff backoff;
  std::vector<long> delays;
  for (int i = 0; i < 9; ++i) delays.push_back(backoff.next().count());
  EXPECT_EQ(delays, (std::vector<long>{1, 2, 4, 8, 16, 30, 30, 30, 30}));
  backoff.reset();
  EXPECT_EQ(backoff.next(), 1s);
}

TEST(ServiceRecovery, CountsOnlyUnreachableOrUntrustedLoadsOfTheService) {
  struct Case {
    LoadError error;
    std::string address;
    bool counts;
  };
  const Case cases[] = {
      {LoadError::unreachable, kHome, true},
      {LoadError::unreachable, "https://app.corvane.example:8443/desktop-auth-return?a=1", true},
      {LoadError::certificate, kHome, true},
      // A refused navigation, a download and a replaced load are no faults.
      {LoadError::cancelled, kHome, false},
      {LoadError::interrupted_by_policy, kHome, false},
      {LoadError::other, kHome, false},
      // Other addresses are the engine's to show.
      {LoadError::unreachable, "https://app.corvane.example/", false},
      {LoadError::unreachable, "http://app.corvane.example:8443/", false},
      {LoadError::unreachable, "https://other.example:8443/", false},
      {LoadError::unreachable, "https://sub.app.corvane.example:8443/", false},
      {LoadError::unreachable, "corvane-app://localhost/", false},
      {LoadError::unreachable, "not a url", false},
      {LoadError::unreachable, "", false},
  };
  for (const Case& c : cases) {
    ServiceRecovery recovery(kService);
    const RecoveryStep step = recovery.load_failed(c.error, c.address, "detail", kStart);
    EXPECT_EQ(std::holds_alternative<ShowFailurePage>(step), c.counts) << c.address;
    EXPECT_EQ(recovery.showing_failure(), c.counts) << c.address;
  }
}

TEST(ServiceRecovery, RetriesTheFailedAddressWithGrowingDelaysUntilAPageCommits) {
  ServiceRecovery recovery(kService);
  const std::string address = "https://app.corvane.example:8443/desktop-auth-return?code=1";
  std::vector<long> delays;
  RecoveryClock::time_point now = kStart;
  for (int i = 0; i < 7; ++i) {
    const auto step = recovery.load_failed(LoadError::unreachable, address, "refused", now);
    const auto& show = std::get<ShowFailurePage>(step);
    EXPECT_EQ(show.kind, FailureKind::unreachable);
    EXPECT_EQ(show.address, address);
    EXPECT_EQ(show.detail, "refused");
    delays.push_back(show.retry_in.count());
    now += show.retry_in;
    EXPECT_EQ(recovery.retry(now), address);
  }
  EXPECT_EQ(delays, (std::vector<long>{1, 2, 4, 8, 16, 30, 30}));

  recovery.page_committed(now);
  EXPECT_FALSE(recovery.showing_failure());
  EXPECT_EQ(recovery.retry(now), std::nullopt);

  // Once the page has held for a while, the next outage starts at one second again.
  now += ServiceRecovery::kStableAfter;
  const auto later = recovery.load_failed(LoadError::unreachable, kHome, "", now);
  EXPECT_EQ(std::get<ShowFailurePage>(later).retry_in, 1s);
}

TEST(ServiceRecovery, AFailureRightAfterAPageLoadedKeepsBackingOff) {
  ServiceRecovery recovery(kService);
  (void)recovery.load_failed(LoadError::unreachable, kHome, "", kStart);
  recovery.page_committed(kStart + 1s);
  const auto step = recovery.load_failed(LoadError::unreachable, kHome, "", kStart + 2s);
  EXPECT_EQ(std::get<ShowFailurePage>(step).retry_in, 2s);
}

TEST(ServiceRecovery, ANetworkThatComesBackRetriesAnUnreachableServiceAtOnce) {
  ServiceRecovery recovery(kService);
  // Nothing to retry while the service page is fine, whatever the network does.
  EXPECT_EQ(recovery.network_changed(false, kStart), std::nullopt);
  EXPECT_EQ(recovery.network_changed(true, kStart), std::nullopt);

  RecoveryClock::time_point now = kStart;
  for (int i = 0; i < 4; ++i) {
    const auto step = recovery.load_failed(LoadError::unreachable, kHome, "", now);
    now += std::get<ShowFailurePage>(step).retry_in;
    ASSERT_EQ(recovery.retry(now), kHome);
  }
  const auto waiting = recovery.load_failed(LoadError::unreachable, kHome, "", now);
  ASSERT_EQ(std::get<ShowFailurePage>(waiting).retry_in, 16s);

  // Down: wait for the timer. Up again, long before it: load at once, once
  // for the several reports one change makes.
  EXPECT_EQ(recovery.network_changed(false, now + 1s), std::nullopt);
  EXPECT_EQ(recovery.network_changed(true, now + 2s), kHome);
  EXPECT_EQ(recovery.network_changed(true, now + 2s), std::nullopt);

  // That attempt failed too: the next change of the network tries again, and
  // the back-off goes on from where it was.
  const auto again = recovery.load_failed(LoadError::unreachable, kHome, "", now + 3s);
  EXPECT_EQ(std::get<ShowFailurePage>(again).retry_in, 30s);
  EXPECT_EQ(recovery.network_changed(true, now + 4s), kHome);
  // An attempt that ended without an answer (stopped, replaced) is over as well.
  (void)recovery.load_failed(LoadError::cancelled, kHome, "", now + 5s);
  EXPECT_EQ(recovery.network_changed(true, now + 6s), kHome);

  recovery.page_committed(now + 7s);
  EXPECT_EQ(recovery.network_changed(true, now + 8s), std::nullopt);
}

TEST(ServiceRecovery, TheNetworkDoesNotRetryAnUntrustedCertificateOrACrash) {
  for (const bool certificate : {true, false}) {
    ServiceRecovery recovery(kService);
    if (certificate) {
      (void)recovery.load_failed(LoadError::certificate, kHome, "", kStart);
    } else {
      (void)recovery.web_process_terminated(kHome, kStart);
      (void)recovery.web_process_terminated(kHome, kStart + 1s);
    }
    ASSERT_TRUE(recovery.showing_failure());
    EXPECT_EQ(recovery.network_changed(true, kStart + 2s), std::nullopt) << certificate;
  }
}

TEST(ServiceRecovery, RetriesACertificateErrorOnlySlowly) {
  ServiceRecovery recovery(kService);
  for (int i = 0; i < 3; ++i) {
    const auto step = recovery.load_failed(LoadError::certificate, kHome, "", kStart);
    EXPECT_EQ(std::get<ShowFailurePage>(step).kind, FailureKind::certificate);
    EXPECT_EQ(std::get<ShowFailurePage>(step).retry_in, ServiceRecovery::kCertificateRetry);
  }
  EXPECT_GE(ServiceRecovery::kCertificateRetry, 30s);
}

TEST(ServiceRecovery, ReloadsAfterALoneCrashAndBacksOffFromACrashLoop) {
  ServiceRecovery recovery(kService);
  RecoveryClock::time_point now = kStart;
  const auto first = recovery.web_process_terminated(kHome, now);
  ASSERT_TRUE(std::holds_alternative<ReloadPage>(first));
  EXPECT_EQ(std::get<ReloadPage>(first).address, kHome);
  recovery.page_committed(now + 1s);

  // Crashing again within seconds of the reload: the failure page, then retries
  // that back off while every retried page crashes at once.
  std::vector<long> delays;
  now += 2s;
  for (int i = 0; i < 4; ++i) {
    const auto step = recovery.web_process_terminated(kHome, now);
    ASSERT_TRUE(std::holds_alternative<ShowFailurePage>(step)) << i;
    const auto& show = std::get<ShowFailurePage>(step);
    EXPECT_EQ(show.kind, FailureKind::crashed);
    delays.push_back(show.retry_in.count());
    now += show.retry_in;
    EXPECT_EQ(recovery.retry(now), kHome);
    recovery.page_committed(now + 1s);
    now += 2s;
  }
  EXPECT_EQ(delays, (std::vector<long>{1, 2, 4, 8}));

  // A crash long after the last reload is a lone crash again.
  now += ServiceRecovery::kCrashLoopWindow;
  EXPECT_TRUE(std::holds_alternative<ReloadPage>(recovery.web_process_terminated(kHome, now)));
}

TEST(ServiceRecovery, ACrashOfTheFailurePageShowsItAgain) {
  ServiceRecovery recovery(kService);
  (void)recovery.load_failed(LoadError::certificate, kHome, "", kStart);
  const auto step = recovery.web_process_terminated(kHome, kStart + 1s);
  ASSERT_TRUE(std::holds_alternative<ShowFailurePage>(step));
  EXPECT_EQ(std::get<ShowFailurePage>(step).kind, FailureKind::certificate);
}

TEST(ServiceRecovery, ACrashBeforeAnyAddressDoesNothing) {
  ServiceRecovery recovery(kService);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(recovery.web_process_terminated("", kStart)));
}

TEST(FailurePage, HasThePlaceholderLookAndTheKindsHeading) {
  struct Case {
    FailureKind kind;
    std::string heading;
  };
  const Case cases[] = {
      {FailureKind::unreachable, "Corvane ne može da dođe do servisa"},
      {FailureKind::certificate, "Sertifikat servisa nije pouzdan"},
      {FailureKind::crashed, "Stranica servisa je prestala da radi"},
  };
  for (const Case& c : cases) {
    const std::string html = failure_page_html(c.kind, kHome, "");
    EXPECT_EQ(html.rfind("<!doctype html>\n<html lang=\"sr\">", 0), 0u);
    EXPECT_NE(html.find("<h1>" + c.heading + "</h1>"), std::string::npos);
    EXPECT_NE(html.find("background: #5A4FE5"), std::string::npos);
    EXPECT_NE(html.find("font-family: -apple-system, system-ui, sans-serif"), std::string::npos);
    // Nothing runs and nothing is fetched: the shell does the retrying.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
  }
  EXPECT_NE(failure_page_html(FailureKind::certificate, kHome, "").find("ne može zaobići"),
            std::string::npos);
}

TEST(FailurePage, EscapesTheAddressAndTheErrorText) {
  const std::string address = "https://app.corvane.example:8443/?q=\"><script>alert(1)</script>&'";
  const std::string html =
      failure_page_html(FailureKind::unreachable, address, "<b>Connection</b> refused & gone");
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("?q=&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;&#39;"),
            std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Connection&lt;/b&gt; refused &amp; gone"), std::string::npos);
  EXPECT_EQ(escape_html("plain ščž…"), "plain ščž…");
}

}  // namespace
}  // namespace corvane::navigation
