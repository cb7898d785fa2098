#!/usr/bin/env bash
# The test command: installs what is missing, configures a fresh build
# folder, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh --test

rm -rf build
cmake --preset default
cmake --build --preset default

# The multi-workstation tests start a Firebird server on 127.0.0.1 when none
# answers; stop the one they started once the run is over.
stop_server() {
  if [ -f /tmp/ld-fbguard.pid ]; then
    kill "$(cat /tmp/ld-fbguard.pid)" 2>/dev/null || true
    pkill -f '^/usr/sbin/firebird$' 2>/dev/null || true
    rm -f /tmp/ld-fbguard.pid
  fi
}
trap stop_server EXIT

ctest --preset default
