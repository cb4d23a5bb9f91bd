// The service page through faults of the service, the network and the
// engine: a service that is not there yet, or gone while the network is
// down, one whose certificate the shell does not trust, and a web process
// that dies. The failure page the shell shows by
// itself cannot report to the test service, so the tests look at the screen:
// the page has the built-in placeholder's violet, the service's test pages
// are white.

#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "harness/harness.h"
#include "harness/network_manager_peer.h"

namespace corvane::e2e {
namespace {

constexpr Rgb kViolet{0x5A, 0x4F, 0xE5};

// Waits until most of the window's content is the failure page's violet,
// and keeps a screenshot of it under `name` in the test's temporary folder.
bool wait_for_failure_page(WindowId window, const std::string& name,
                           std::chrono::milliseconds timeout = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::optional<Geometry> area = window_geometry(window);
    if (area) {
      if (const std::optional<double> share = colour_share(*area, kViolet); share && *share > 0.8) {
        const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / (name + ".png");
        screenshot(file);
        std::printf("failure page screenshot: %s\n", file.c_str());
        return true;
      }
    }
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

TEST(ServiceFaults, AServiceNotThereAtStartShowsTheFailurePageThenLoadsOnceItAnswers) {
  TempHome home;
  ShellProcess shell(home);
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window) << shell.standard_error();
  ASSERT_TRUE(wait_for_failure_page(*window, "unreachable")) << shell.standard_error();

  // The service starts listening; the shell's next retry finds it, no user action.
  TestService service;
  service.route("/", "startup/index.html");
  ASSERT_TRUE(service.wait_for_report("loaded", 40s)) << shell.standard_error();
  EXPECT_TRUE(shell.running());
  EXPECT_LT(colour_share(*window_geometry(*window), kViolet).value_or(1), 0.1);
}

TEST(ServiceFaults, AServiceGoneLaterShowsTheFailurePageAndComesBack) {
  TempHome home;
  std::optional<ShellProcess> shell;
  std::optional<WindowId> window;
  {
    TestService service;
    service.route("/", "faults/reloading.html");
    shell.emplace(home);
    ASSERT_TRUE(service.wait_for_report("loaded")) << shell->standard_error();
    window = wait_for_window(shell->pid());
    ASSERT_TRUE(window);
  }
  // The service is gone; the page's next reload fails.
  ASSERT_TRUE(wait_for_failure_page(*window, "unreachable-later")) << shell->standard_error();
  TestService service;
  service.route("/", "startup/index.html");
  ASSERT_TRUE(service.wait_for_report("loaded", 40s)) << shell->standard_error();
}

// The desktop's network manager says the network is down while the service
// cannot be reached. Once the shell's retries have backed off to a long wait,
// the service comes back: nothing loads while the network is still reported
// down, and the page loads right after the network is reported up, long
// before the next retry was due.
TEST(ServiceFaults, TheNetworkComingBackLoadsTheServiceAtOnce) {
  NetworkManagerPeer network(false);
  TempHome home;
  ShellOptions options;
  options.environment = network.environment();
  ShellProcess shell(home, options);
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window) << shell.standard_error();
  ASSERT_TRUE(wait_for_failure_page(*window, "network-down")) << shell.standard_error();
  const auto first_failure = std::chrono::steady_clock::now();

  // Retries come 1, 3, 7 and 15 s after the first failure, the next one at 31 s.
  std::this_thread::sleep_until(first_failure + 17s);
  TestService service;
  service.route("/", "startup/index.html");
  EXPECT_FALSE(service.wait_for_report("loaded", 3s));

  network.set_connected(true);
  const auto connected = std::chrono::steady_clock::now();
  ASSERT_TRUE(service.wait_for_report("loaded", 30s)) << shell.standard_error();
  const auto loaded_after = std::chrono::steady_clock::now() - connected;
  std::printf("loaded %.1f s after the network came back, %.1f s after the first failure\n",
              std::chrono::duration<double>(loaded_after).count(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - first_failure).count());
  // The retry that was due comes some 9 s after this point (the failure page
  // shows a moment after the first failure).
  EXPECT_LT(loaded_after, 5s);

  // The network going away and coming back under a page that works leaves the
  // page alone: nothing is loaded again.
  service.clear();
  network.set_connected(false);
  network.set_connected(true);
  EXPECT_FALSE(service.wait_for_request([](const RecordedRequest&) { return true; }, 3s));
  EXPECT_TRUE(shell.running());
}

TEST(ServiceFaults, AnUntrustedCertificateShowsItsPageAndNeverTheService) {
  TestService service(TestService::default_pages_folder(), ServiceCertificate::untrusted());
  service.route("/", "startup/index.html");
  TempHome home;
  ShellProcess shell(home);
  const std::optional<WindowId> window = wait_for_window(shell.pid());
  ASSERT_TRUE(window) << shell.standard_error();
  ASSERT_TRUE(wait_for_failure_page(*window, "certificate")) << shell.standard_error();

  // No request ever gets through the refused handshake, and no quick retry loop runs.
  std::this_thread::sleep_for(5s);
  EXPECT_TRUE(service.requests().empty());
  EXPECT_FALSE(service.wait_for_report("loaded", 0ms));
  EXPECT_TRUE(shell.running());
}

TEST(ServiceFaults, AKilledWebProcessIsReplacedAndTheServicePageLoadsAgain) {
  TestService service;
  service.route("/", "startup/index.html");
  TempHome home;
  ShellProcess shell(home);
  ASSERT_TRUE(service.wait_for_report("loaded")) << shell.standard_error();

  // Twice in a row: the second death comes right after the reload, which the
  // shell answers with the failure page and a retry instead of a reload loop.
  for (int round = 0; round < 2; ++round) {
    const std::vector<pid_t> web_processes = descendants_named(shell.pid(), "WebKitWebProces");
    ASSERT_FALSE(web_processes.empty()) << round;
    service.clear();
    for (const pid_t pid : web_processes) kill(pid, SIGKILL);
    ASSERT_TRUE(service.wait_for_report("loaded", 30s)) << round << shell.standard_error();
    EXPECT_TRUE(shell.running());
  }
}

}  // namespace
}  // namespace corvane::e2e
