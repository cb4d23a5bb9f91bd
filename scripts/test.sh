#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit and end-to-end in
# the dev build, then the tests that need no display again under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
cmake --preset asan
cmake --build --preset asan
ctest --preset asan --label-exclude e2e
