#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Corvane needs.
# Safe to run again; it only adds what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git clang libclang-rt-14-dev
  # libraries the shell links
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev libglib2.0-dev
  libicu-dev libpcre2-dev libbrotli-dev nlohmann-json3-dev libsimdjson-dev
  # build-time tools
  brotli openssl
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the start-up and memory peer of the benchmarks (bench/run.sh)
  surf
  # the page-script API's TypeScript declarations are checked with tsc
  node-typescript
  # desktop stand-ins for end-to-end tests
  xvfb xauth xdotool x11-utils imagemagick dbus dbus-x11 openbox libglib2.0-bin
  bubblewrap xdg-dbus-proxy fonts-dejavu-core procps
  # installing and packaging: validators, the desktop's link openers, package tools
  desktop-file-utils appstream xdg-utils dpkg-dev fakeroot lintian
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
