#!/usr/bin/env bash
# The test command: installs what is missing, configures a fresh build
# folder, builds and runs every test, the fast unit tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
# Stage marks for tools/ci-time.sh; nothing is written unless LD_CI_STAGES names a file.
ci_stage() { if [ -n "${LD_CI_STAGES:-}" ]; then echo "$1 $(date +%s)" >>"$LD_CI_STAGES"; fi; }

ci_stage setup
tools/setup.sh --test
ci_stage build

rm -rf build
cmake --preset ci
cmake --build --preset ci

# The multi-workstation tests start a Firebird server on 127.0.0.1 when none
# answers (tests/support/FirebirdServer.cpp) and record the process id of its
# guardian, fbguard, in /tmp/ld-fbguard.pid. Once the run is over, stop that
# one guardian: on SIGTERM it stops its own firebird child (SIGTERM, SIGKILL
# after 30 s) and ends. Only a live fbguard started with our pid file is
# stopped, never a process found by its name.
stop_server() {
  local pid_file=/tmp/ld-fbguard.pid pid exe args
  [ -f "$pid_file" ] || return 0
  pid=$(cat "$pid_file" 2>/dev/null || true)
  if [[ "$pid" =~ ^[0-9]+$ ]]; then
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
    args=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || true)
  fi
  if [ "${exe:-}" = /usr/sbin/fbguard ] && [[ "${args:-}" == *"-pidfile /tmp/ld-firebird.pid"* ]]; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 400); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$pid_file"
}
trap stop_server EXIT

# Two test processes per core the run may use: the database tests spend part
# of their time waiting on the disk.
jobs=$(($(nproc) * 2))
ci_stage tests
ctest --preset ci-unit -j "$jobs"
ctest --preset ci-rest -j "$jobs"
