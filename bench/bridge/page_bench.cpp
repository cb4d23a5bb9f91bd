// Page-side bridge benchmark: the real shell (test build) under Xvfb against
// the local test service. Prints round trips of get_download_dir
// against a bare fetch the shell finishes at once, 1,000 calls at once, a
// 64 MiB Uint8Array save against a plain write of the same size, and the
// shell process's memory around the save, as a table (BENCH_JSON=1 adds the
// page's raw figures as JSON).
//
//   bench/bridge/run-page-bench.sh [count] [MiB]

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

using namespace corvane::e2e;
namespace fs = std::filesystem;

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM").
long status_kib(pid_t pid, const std::string& field) {
  // If the process has gone, the stream fails, the loop never runs, and the function returns -1.
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // The prefix match includes the colon so that "VmRSS" cannot match a longer field name.
    // std::stol skips the leading whitespace and stops at " kB", so "VmRSS:\t  12345 kB" gives
    // 12345.
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

double plain_write_ms(const fs::path& file, std::size_t size) {
  std::vector<unsigned char> bytes(size);
  // This fills the buffer with a non-constant pattern. It is done before the clock starts, so only
  // the open, write and close are timed.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((i * 31 + (i >> 9)) & 255);
  const auto start = std::chrono::steady_clock::now();
  // O_TRUNC lets a file left over from an earlier run be overwritten.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::size_t done = 0;
  while (fd >= 0 && done < size) {
    const ssize_t n = ::write(fd, bytes.data() + done, size - done);
    // The loop stops on an error or a zero-length write, and the elapsed time is still returned.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Both values reach the page as text inside config.js. 64 means 64 MiB.
  const std::string count = argc > 1 ? argv[1] : "1000";
  const std::string mib = argc > 2 ? argv[2] : "64";
  TestService service(fs::path(CORVANE_BRIDGE_BENCH_PAGES));
  service.route("/", "index.html");
  // The page reads COUNT and MIB from this script, so the numbers given on the command line are
  // inserted into the JavaScript exactly as typed.
  service.route("/config.js", [&](const RecordedRequest&) {
    return Response{200, "text/javascript", "const COUNT = " + count + ", MIB = " + mib + ";\n", {}};
  });
  TempHome home;
  // Created up front so the save has an existing Downloads folder in the temporary home.
  fs::create_directories(home.home() / "Downloads");
  ShellProcess shell(home);
  // The page reports "before-save" once the call rounds are done, so RSS sampled now is the
  // shell's state just before the save.
  const auto before = service.wait_for_report("before-save", std::chrono::minutes(5));
  if (!before) {
    std::cerr << "the page never got to the save\n" << shell.standard_error();
    return 1;
  }
  const long idle_rss = status_kib(shell.pid(), "VmRSS");
  // VmHWM is the peak RSS so far. Comparing it with the value after the save shows how much the
  // save raised the peak.
  const long peak_before = status_kib(shell.pid(), "VmHWM");
  const auto results = service.wait_for_report("results", std::chrono::minutes(5));
  if (!results) {
    std::cerr << "no results\n" << shell.standard_error();
    return 1;
  }
  // Read after "results", so the peak includes the 64 MiB save.
  const long peak_after = status_kib(shell.pid(), "VmHWM");
  // The text is converted back to bytes: 64 << 20 = 67108864.
  const std::size_t size = static_cast<std::size_t>(std::stoul(mib)) << 20;
  nlohmann::json out = results->body;
  // The plain write runs only after the page has finished, so it does not compete with the shell's
  // save.
  out["plainWriteMs"] = plain_write_ms(home.home() / "plain.bin", size);
  // KiB divided by 1024 gives MiB. A missing field (-1) shows up as a small negative value.
  out["shellIdleRssMiB"] = static_cast<double>(idle_rss) / 1024;
  out["shellPeakBeforeSaveMiB"] = static_cast<double>(peak_before) / 1024;
  out["shellPeakAfterSaveMiB"] = static_cast<double>(peak_after) / 1024;
  out["contentMiB"] = std::stoul(mib);
  std::printf("bridge: %s calls, a %s MiB save (medians of the page's timings)\n", count.c_str(),
              mib.c_str());
  std::printf("| %-44s | %12s |\n", "figure", "value");
  const auto row = [](const char* label, double value) {
    std::printf("| %-44s | %12.3f |\n", label, value);
  };
  // These keys come from the page's "results" report.
  row("round trip, bridge call (ms)", out["callSequential"]["median"].get<double>());
  row("round trip, bare fetch of the scheme (ms)", out["bareSequential"]["median"].get<double>());
  row("all calls at once, bridge (ms)", out["callAtOnceMs"].get<double>());
  row("all calls at once, bare fetch (ms)", out["bareAtOnceMs"].get<double>());
  row("save through the bridge (ms)", out["saveMs"].get<double>());
  row("plain write of the same bytes (ms)", out["plainWriteMs"].get<double>());
  row("shell RSS idle before the save (MiB)", out["shellIdleRssMiB"].get<double>());
  row("shell peak RSS before the save (MiB)", out["shellPeakBeforeSaveMiB"].get<double>());
  row("shell peak RSS after the save (MiB)", out["shellPeakAfterSaveMiB"].get<double>());
  // Any value of BENCH_JSON, even an empty one, turns on the JSON dump.
  if (std::getenv("BENCH_JSON")) std::cout << out.dump(2) << "\n";
  if (std::getenv("BENCH_SHELL_STDERR")) std::cerr << shell.standard_error();
  return 0;
}
