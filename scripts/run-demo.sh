#!/usr/bin/env bash
# Tries Corvane without a deployment: installs what is needed, builds the shell
# for the demo service on this machine (the `demo` preset), starts the demo
# service and opens the shell on it. Closing the shell stops the service.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset demo >/dev/null
cmake --build --preset demo

service=build/demo/demo/corvane-demo-service
shell=build/demo/src/app/corvane
port=8443

"$service" >/dev/null &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT

# Wait until the service accepts connections (or has failed, e.g. port taken).
for _ in $(seq 100); do
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "the demo service did not start (is port $port in use?)" >&2
    exit 1
  fi
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

"$shell"
