#!/usr/bin/env bash
# Measures the shell's start-up time (process start to the service page's load
# event) over several runs and prints the median.
#   bench/startup/run.sh [build folder, default build/release] [runs, default 7]
# The build folder must have the test build (configure with tests on, e.g.
# `cmake --preset release`, then build corvane-startup-bench).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-7}"
exec "$root/tests/e2e/run-with-display.sh" "$build/bench/startup/corvane-startup-bench" "$runs"
