// Starts the test build of the shell several times against the test service
// and prints, for each start, the time from the process start to the moment
// the service page reports its load event, then the median. Run it with
// bench/startup/run.sh (a private X server, window manager and session bus).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness/harness.h"

using namespace corvane::e2e;

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  TestService service;
  service.route("/", "startup/index.html");
  TempHome home;  // shared by every run: a warm start, as a user sees it

  std::vector<double> seconds;
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches and is not counted
    service.clear();
    const auto started = std::chrono::steady_clock::now();
    ShellProcess shell(home);
    const std::optional<Report> loaded = service.wait_for_report("loaded", 60s);
    const auto finished = std::chrono::steady_clock::now();
    if (!loaded) {
      std::fprintf(stderr, "run %d: the page never reported its load\n%s", run,
                   shell.standard_error().c_str());
      return 1;
    }
    const double elapsed = std::chrono::duration<double>(finished - started).count();
    if (run > 0) {
      seconds.push_back(elapsed);
      std::printf("run %d: %.3f s\n", run, elapsed);
    }
    if (std::optional<WindowId> window = wait_for_window(shell.pid(), 10s)) request_close(*window);
    if (!shell.wait_exit(20s)) shell.kill_now();
  }
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  const double median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  std::printf("median start-up to load finished over %zu runs: %.3f s\n", n, median);
  return 0;
}
