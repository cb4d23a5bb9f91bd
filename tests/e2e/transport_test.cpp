// The bridge transport under load from real pages: a refused page's large
// body is never read into the shell, a body over the bound is refused with
// its error, and the window stays responsive while a large save is written.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "harness/harness.h"
#include "harness/shell_test.h"

namespace corvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A memory figure of /proc/<pid>/status ("VmRSS", "VmHWM") in KiB; -1 when unreadable.
long status_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

using Transport = ShellTest;

TEST_F(Transport, ARefusedPagesGigabyteBodyIsNeverReadIntoTheShell) {
  struct Memory {
    long rss = -1;
    long peak = -1;
  };
  std::mutex mutex;
  std::map<std::string, Memory> memory;
  std::atomic<pid_t> shell_pid{-1};
  service_.route("/", "transport/refused.html");
  service_.route("/transport/config.js", [](const RecordedRequest&) {
    return Response{200, "text/javascript",
                    "const PLAIN_PORT = " + std::to_string(TestService::http_port()) + ";\n", {}};
  });
  // Answered on the service thread while the page waits, so the figures are
  // taken right before the call and right after its refusal.
  service_.route("/transport/memory", [&](const RecordedRequest& request) {
    const std::string at = request.path.substr(request.path.find('=') + 1);
    std::lock_guard lock(mutex);
    memory[at] = Memory{status_kib(shell_pid, "VmRSS"), status_kib(shell_pid, "VmHWM")};
    return Response{200, "text/plain", "ok", {}};
  });
  start_shell();
  shell_pid = shell_->pid();

  const auto report = wait("refused", 120s);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->body, json({{"ok", false}, {"error", "Command save_download not allowed by ACL"}}));
  std::lock_guard lock(mutex);
  ASSERT_TRUE(memory.contains("before") && memory.contains("after"));
  const Memory before = memory["before"];
  const Memory after = memory["after"];
  ASSERT_GT(before.rss, 0);
  // A few MiB at most, where reading the body would take a GiB.
  constexpr long kFewMiB = 8 * 1024;
  EXPECT_LT(after.rss - before.rss, kFewMiB) << "RSS " << before.rss << " -> " << after.rss << " KiB";
  EXPECT_LT(after.peak - before.peak, kFewMiB)
      << "peak RSS " << before.peak << " -> " << after.peak << " KiB";
  EXPECT_TRUE(fs::is_empty(downloads()));
}

TEST_F(Transport, ABodyAnnouncedOverTheBoundIsRefusedWithItsError) {
  service_.route("/", "transport/bound.html");
  start_shell();
  const auto report = wait("bound");
  ASSERT_TRUE(report);
  const json too_large = {
      {"ok", false},
      {"error", "the body of the call save_download is larger than the limit of 2147483648 bytes"}};
  EXPECT_EQ(report->body["overBound"], too_large);
  EXPECT_EQ(report->body["justOverBound"], too_large);
  EXPECT_EQ(report->body["shorterThanSent"],
            json({{"ok", false}, {"error", "the body of the call save_download is longer than announced"}}));
  EXPECT_TRUE(fs::is_empty(downloads()));
}

TEST_F(Transport, TheWindowStaysResponsiveWhileALargeSaveIsWritten) {
  service_.route("/", "transport/responsive.html");
  start_shell();
  const auto report = wait("responsive", 120s);
  ASSERT_TRUE(report);
  const json& r = report->body;
  const fs::path file = downloads() / "big.bin";
  EXPECT_EQ(r["saved"], json({{"ok", true}, {"value", file.string()}}));
  EXPECT_EQ(fs::file_size(file), std::uintmax_t{256} << 20);
  std::cout << "256 MiB save: " << r["took"] << " ms; largest timer gap " << r["largestGap"]
            << " ms; largest round trip " << r["largestRoundTrip"] << " ms over "
            << r["roundTrips"] << " calls\n";
  EXPECT_LE(r["largestGap"].get<double>(), 100.0);
  EXPECT_LE(r["largestRoundTrip"].get<double>(), 100.0);
  EXPECT_GT(r["roundTrips"].get<int>(), 0);
}

}  // namespace
}  // namespace corvane::e2e
