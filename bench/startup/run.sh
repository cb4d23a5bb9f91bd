#!/usr/bin/env bash
# Start-up time and idle memory of the shell against surf on the same page,
# started in turn; prints each start and a table of medians.
#   bench/startup/run.sh [build folder, default build/release] [runs, default 7] [idle s, default 5]
# The build folder must have the test build (e.g. `cmake --preset release`,
# then build corvane-startup-bench); surf comes with scripts/install-deps.sh.
# BENCH_BASELINE=<another corvane-e2e> adds that build to the turns.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
exec "$root/tests/e2e/run-with-display.sh" "$build/bench/startup/corvane-startup-bench" \
  "${2:-7}" "${3:-5}"
