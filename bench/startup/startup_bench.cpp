// Start-up time and idle memory of the shell against surf (a minimal browser
// on the same engine) loading the same page, started in turn so that both
// see the same machine load. For each start: the time from the process start
// to the page's first request and to the page's load event (the page reports
// it to the test service), then, after the page has been idle a while, the
// proportional set size (PSS) summed over the whole process tree (the
// program, its web and network processes and the sandbox around them).
// The page also reports its own view of the load, from the navigation start:
// the response's first byte, its first script and its load event.
// Prints every start, then a table of medians. Run it with bench/startup/run.sh
// (a private X server, window manager and session bus).
//
//   corvane-startup-bench [runs, default 7] [idle seconds, default 5]
//
// With BENCH_BASELINE set to another build of the test shell (for example a
// copy of corvane-e2e from before a change), that build takes its turn too, so
// a change is measured against its baseline under the same conditions.

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "process_memory.h"

namespace {

using namespace corvane::e2e;
using Clock = std::chrono::steady_clock;

struct Contender {
  std::string name;
  ShellOptions options;
  bool shell = true;  // closes through its window; surf is ended with SIGTERM
  // Kept across runs, so that every counted start is a warm one, as users see it.
  std::shared_ptr<TempHome> home = std::make_shared<TempHome>();
  std::vector<double> load_seconds;
  std::vector<double> request_seconds;
  std::vector<double> pss_mib;
  std::vector<double> page_response_ms;
  std::vector<double> page_first_script_ms;
  std::vector<double> page_load_ms;
  std::vector<corvane::bench::ProcessMemory> last_tree;

  Contender(std::string contender_name, ShellOptions contender_options, bool is_shell = true)
      : name(std::move(contender_name)), options(std::move(contender_options)), shell(is_shell) {}
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string load_average() {
  std::string text = file_text("/proc/loadavg");
  std::istringstream fields(text);
  std::string one, five, fifteen;
  fields >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// One start: false when the page never reported its load.
bool measure(Contender& contender, TestService& service,
             std::atomic<Clock::rep>& first_request, int idle_seconds, bool counted) {
  service.clear();
  first_request = 0;
  const auto started = Clock::now();
  ShellProcess process(*contender.home, contender.options);
  const std::optional<Report> loaded = service.wait_for_report("loaded", 60s);
  const auto finished = Clock::now();
  if (!loaded) {
    std::fprintf(stderr, "%s: the page never reported its load\n%s", contender.name.c_str(),
                 process.standard_error().c_str());
    return false;
  }
  const double load = std::chrono::duration<double>(finished - started).count();
  const double request =
      std::chrono::duration<double>(Clock::duration(first_request.load()) - started.time_since_epoch())
          .count();
  std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
  auto tree = corvane::bench::process_tree_memory(process.pid());
  const double pss = static_cast<double>(corvane::bench::total_pss_kib(tree)) / 1024;
  if (counted) {
    const nlohmann::json& page = loaded->body;
    contender.load_seconds.push_back(load);
    contender.request_seconds.push_back(request);
    contender.pss_mib.push_back(pss);
    contender.page_response_ms.push_back(page.value("response", 0.0));
    contender.page_first_script_ms.push_back(page.value("firstScript", 0.0));
    contender.page_load_ms.push_back(page.value("load", 0.0));
    contender.last_tree = std::move(tree);
    std::printf(
        "  %-20s load %.3f s  first request %.3f s  idle PSS %.1f MiB (%zu processes); page: "
        "response %.0f ms, first script %.0f ms, load event %.0f ms\n",
        contender.name.c_str(), load, request, pss, contender.last_tree.size(),
        contender.page_response_ms.back(), contender.page_first_script_ms.back(),
        contender.page_load_ms.back());
    std::fflush(stdout);
  }
  if (contender.shell) {
    if (std::optional<WindowId> window = wait_for_window(process.pid(), 10s)) request_close(*window);
  } else {
    kill(process.pid(), SIGTERM);
  }
  if (!process.wait_exit(20s)) process.kill_now();
  (void)remaining_children(10s);  // the engine's processes end before the next start
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int idle_seconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 5;

  TestService service;
  std::atomic<Clock::rep> first_request{0};
  const std::string page = file_text(TestService::default_pages_folder() / "startup/index.html");
  service.route("/", [&](const RecordedRequest&) {
    Clock::rep none = 0;
    first_request.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    return Response{200, "text/html; charset=utf-8", page, {}};
  });

  std::vector<Contender> contenders;
  contenders.emplace_back("Corvane", ShellOptions{});
  if (const char* baseline = std::getenv("BENCH_BASELINE")) {
    ShellOptions options;
    options.program = baseline;
    contenders.emplace_back("Corvane (baseline)", options);
  }
  // The peer loads the very page the shell loads, over HTTPS; -t lets it
  // accept the test certificate it cannot trust (it still checks it, and its
  // network process still loads the system's trusted certificates).
  ShellOptions surf;
  surf.program = "/usr/bin/surf";
  surf.arguments = {"-t", TestService::https_origin() + "/"};
  const std::size_t peer_index = contenders.size();  // the ratios are against this one
  contenders.emplace_back("surf", surf, false);
  // For reference: the same page over plain HTTP, with no TLS at all.
  ShellOptions surf_http = surf;
  surf_http.arguments = {TestService::http_origin() + "/"};
  contenders.emplace_back("surf (HTTP)", surf_http, false);

  const std::string load_before = load_average();
  std::printf("start-up and idle memory: %d counted runs each, in turn, idle %d s before PSS\n",
              runs, idle_seconds);
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches and is not counted
    for (Contender& contender : contenders) {
      if (!measure(contender, service, first_request, idle_seconds, run > 0)) return 1;
    }
  }

  std::printf("\nidle process tree of the last run (PSS, MiB):\n");
  for (const Contender& contender : contenders) {
    std::printf("  %s:", contender.name.c_str());
    for (const auto& process : contender.last_tree) {
      std::printf(" %s %.1f;", process.command.c_str(), static_cast<double>(process.pss_kib) / 1024);
    }
    std::printf("\n");
  }

  const Contender& peer = contenders[peer_index];
  std::printf("\nmedians over %d runs (load average before %s, after %s)\n", runs,
              load_before.c_str(), load_average().c_str());
  std::printf("| %-34s |", "");
  for (const Contender& contender : contenders) std::printf(" %18s |", contender.name.c_str());
  std::printf(" %14s |\n", "Corvane / surf");
  const auto row = [&](const char* label, std::vector<double> Contender::*values, const char* format) {
    std::printf("| %-34s |", label);
    for (const Contender& contender : contenders) {
      char cell[32];
      std::snprintf(cell, sizeof cell, format, median(contender.*values));
      std::printf(" %18s |", cell);
    }
    std::printf(" %14.2f |\n", median(contenders.front().*values) / median(peer.*values));
  };
  row("process start to first request (s)", &Contender::request_seconds, "%.3f");
  row("process start to page load (s)", &Contender::load_seconds, "%.3f");
  row("idle PSS, whole process tree (MiB)", &Contender::pss_mib, "%.1f");
  row("page: response's first byte (ms)", &Contender::page_response_ms, "%.0f");
  row("page: its first script (ms)", &Contender::page_first_script_ms, "%.0f");
  row("page: load event (ms)", &Contender::page_load_ms, "%.0f");
  std::printf(
      "Both load the page over HTTPS on loopback with the test certificate; surf runs its web\n"
      "process without a sandbox, the shell in one. The page's rows count from its navigation start.\n");
  return 0;
}
