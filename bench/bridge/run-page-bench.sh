#!/usr/bin/env bash
# Runs the page-side bridge benchmark under a private X server and D-Bus
# session, like the end-to-end tests. Build first:
#   cmake --preset release && cmake --build build/release --target bridge_page_bench
# Usage: bench/bridge/run-page-bench.sh [build folder] [calls] [MiB]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
exec "$here/../../tests/e2e/run-with-display.sh" "$build/bench/bridge/bridge_page_bench" "${2:-1000}" "${3:-64}"
