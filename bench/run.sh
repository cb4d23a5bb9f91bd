#!/usr/bin/env bash
# Every benchmark in one run, each printing a table of medians: start-up and
# idle memory against surf, the page bridge, and the per-call and
# per-navigation microbenchmarks. Builds the release preset first (only what
# changed). Takes a few minutes; the machine should be otherwise idle, so the
# load average is printed with the figures.
#   bench/run.sh [start-up runs, default 7]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
runs="${1:-7}"

# surf is the start-up and memory peer; the install script provides it.
command -v surf >/dev/null || bash "$root/scripts/install-deps.sh"
[ -f "$build/build.ninja" ] || cmake --preset release -S "$root"
cmake --build "$build" --target corvane-startup-bench bridge_page_bench \
  permission_check_bench navigation_hook_bench

echo "machine: $(nproc) cores; $(uptime)"
echo
"$root/bench/startup/run.sh" "$build" "$runs"
echo
"$root/bench/bridge/run-page-bench.sh" "$build" 1000 64
echo
echo "per call and per navigation (median of 5 repetitions):"
micro=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
"$build/bench/bridge/permission_check_bench" "${micro[@]}" 2>/dev/null | grep -E '_median|^Benchmark'
"$build/bench/navigation/navigation_hook_bench" "${micro[@]}" 2>/dev/null | grep -E '_median'
