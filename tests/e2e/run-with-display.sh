#!/usr/bin/env bash
# Runs one end-to-end test program on a private X server (1920x1200) with a
# window manager (openbox: window frames, size limits, close requests) and a
# private D-Bus session bus, so tests never touch the desktop they run on.
# The test service listens on fixed ports, so test programs of every build
# tree on this machine take turns (a lock file held for the whole program).
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec flock "${TMPDIR:-/tmp}/corvane-e2e-service.lock" \
    xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- "$0" --inside "$@"
fi
shift
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Wait until the window manager has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit "$status"
