// Per-call cost of the permission check on the built-in tables: a command the
// service page may call and one it may not, with the caller's address already
// classified (as the bridge holds it) and with the classification included.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

#include "bridge/origin.h"
#include "bridge/permission_set.h"

namespace {

using corvane::bridge::Origin;
using corvane::bridge::PermissionSet;

constexpr std::string_view kServicePage = "https://app.corvane.example/inbox?folder=2";

const PermissionSet& built_in_set() {
  static const PermissionSet set = [] {
    auto built = PermissionSet::build(corvane::bridge::acl::resolved_acl(), {"app.corvane.example"});
    if (!built) std::abort();
    return std::move(built).value();
  }();
  return set;
}

void check_command(benchmark::State& state, std::string_view command) {
  const PermissionSet& set = built_in_set();
  const Origin origin = set.classify_origin(kServicePage);
  for (auto _ : state) {
    benchmark::DoNotOptimize(set.check(command, "main", "main", origin));
  }
}

void classify_and_check(benchmark::State& state, std::string_view command) {
  const PermissionSet& set = built_in_set();
  for (auto _ : state) {
    const Origin origin = set.classify_origin(kServicePage);
    benchmark::DoNotOptimize(set.check(command, "main", "main", origin));
  }
}

BENCHMARK_CAPTURE(check_command, allowed, "save_download");
BENCHMARK_CAPTURE(check_command, refused, "plugin:opener|open_url");
BENCHMARK_CAPTURE(classify_and_check, allowed, "save_download");
BENCHMARK_CAPTURE(classify_and_check, refused, "plugin:opener|open_url");

}  // namespace

BENCHMARK_MAIN();
