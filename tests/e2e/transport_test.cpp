// The bridge transport under load from real pages: a refused page's large
// body is never read into the shell, a body over the bound is refused with
// its error, and the window stays responsive while a large save is written.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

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
  // A few MiB at most, where reading the body would take a GiB. Under ASan
  // every allocation carries red zones and freed memory waits in quarantine,
  // so the case's ordinary work alone grows RSS by more than that there.
  constexpr long kFewMiB = (kSanitizedBuild ? 64 : 8) * 1024;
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
  EXPECT_EQ(report->body["wholeBody"], too_large);
  const fs::path small = downloads() / "small.bin";
  EXPECT_EQ(report->body["lyingLength"], json({{"ok", true}, {"value", small.string()}}));
  EXPECT_EQ(fs::file_size(small), 3U);
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), fs::directory_iterator()), 1);
}

// Bytes the process has written so far (/proc/<pid>/io "wchar"); -1 when unreadable.
long long written_bytes(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string line; std::getline(io, line);) {
    if (line.starts_with("wchar:")) return std::stoll(line.substr(6));
  }
  return -1;
}

// One question to the shell's event loop over D-Bus: GTK answers the
// application's action list on the main thread, so the time it takes is how
// long the window would take to react.
struct Probe {
  std::chrono::steady_clock::time_point asked;
  std::chrono::milliseconds took;
  long long written;
};

TEST_F(Transport, TheWindowStaysResponsiveWhileALargeSaveIsWritten) {
  service_.route("/", "transport/responsive.html");
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr) << error->message;
  start_shell();

  // Ask the event loop every 10 ms until the page reports the save.
  std::vector<Probe> probes;
  std::optional<Report> report;
  const auto give_up = std::chrono::steady_clock::now() + 120s;
  while (!(report = service_.wait_for_report("responsive", 10ms)) &&
         std::chrono::steady_clock::now() < give_up) {
    const auto asked = std::chrono::steady_clock::now();
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "app.corvane.shell", "/app/corvane/shell", "org.gtk.Actions", "List", nullptr,
        nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    if (answer != nullptr) {
      g_variant_unref(answer);
      probes.push_back({asked, took, written_bytes(shell_->pid())});
    }
  }
  g_object_unref(bus);
  ASSERT_TRUE(report) << shell_->standard_error();
  const json& r = report->body;
  const fs::path file = downloads() / "big.bin";
  EXPECT_EQ(r["saved"], json({{"ok", true}, {"value", file.string()}}));
  EXPECT_EQ(fs::file_size(file), std::uintmax_t{256} << 20);

  // The write: the probes between which the shell's written bytes grew.
  std::chrono::milliseconds slowest{0};
  long long during_write = 0;
  for (std::size_t i = 1; i < probes.size(); ++i) {
    if (probes[i].written - probes[i - 1].written < (1 << 20)) continue;
    ++during_write;
    slowest = std::max({slowest, probes[i - 1].took, probes[i].took});
  }
  std::cout << "256 MiB save: page handed it over in " << r["handOver"] << " ms, answered after "
            << r["took"] << " ms; largest page timer gap " << r["largestGap"]
            << " ms; event loop answered within " << slowest.count() << " ms during the write ("
            << during_write << " probes)\n";
  EXPECT_GT(during_write, 0) << "no probe saw the write";
  EXPECT_LE(slowest.count(), 100);
}

}  // namespace
}  // namespace corvane::e2e
