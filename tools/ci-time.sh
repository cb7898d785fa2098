#!/usr/bin/env bash
# Measures what CI costs: runs .ci/run on a fresh clone, pinned to a few
# cores (two by default, as the smallest machine CI may get), with a ccache
# of its own, and prints the minutes of each stage and the disk the build
# trees take.
#
#   tools/ci-time.sh [--cores LIST] [--cache DIR] [--keep] [REV]
#
#   --cores LIST  the cores the run may use, as taskset takes them (0,1)
#   --cache DIR   the ccache folder: empty (a cold run) unless it holds a
#                 previous run's objects (a warm run); by default a new empty
#                 folder, removed at the end
#   --keep        keep the clone (and a default cache) for inspection
#   REV           the commit to measure (HEAD); it must be committed
#
# Job counts are never fixed: ninja, ctest and clang-tidy take them from the
# cores the process may use (nproc honours the pinning). The clone sits
# beside this checkout, at one fixed place (ci-time-clone) as CI's clone does,
# so that the shared folder beside it (../shared) is found and a warm
# cache serves it as it serves CI: a unity batch names its sources by their
# full paths, so objects cached for one folder are found directly only from
# the same folder. One measurement runs at a time (ci-time.lock). The whole
# log goes to ci-time.log beside the clone.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cores=0,1
cache=""
keep=0
rev=HEAD
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=${2:?--cores needs a list}; shift 2 ;;
    --cache) cache=${2:?--cache needs a folder}; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "ci-time: unknown option $1" >&2; exit 2 ;;
    *) rev=$1; shift ;;
  esac
done

if ! command -v taskset >/dev/null; then
  "$root/tools/setup.sh" --test
fi
commit=$(git -C "$root" rev-parse --verify "$rev^{commit}")

parent=$(dirname "$root")
exec 9>"$parent/ci-time.lock"
if ! flock -n 9; then
  echo "ci-time: another measurement is running ($parent/ci-time.lock)" >&2
  exit 1
fi
clone=$parent/ci-time-clone
log=$parent/ci-time.log
rm -rf "$clone"
work=$(mktemp -d)
own_cache=0
if [ -z "$cache" ]; then
  cache=$work/ccache
  own_cache=1
fi
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
cleanup() {
  if [ $keep -eq 0 ]; then
    rm -rf "$clone"
    [ $own_cache -eq 1 ] && rm -rf "$cache"
    rm -rf "$work"
  fi
}
trap cleanup EXIT

git clone -q --no-local "$root" "$clone"
git -C "$clone" checkout -q "$commit"

stages=$work/stages
: >"$stages"
warm="cold"
if [ -n "$(find "$cache" -mindepth 2 -type f -print -quit)" ]; then
  warm="warm"
fi

echo "ci-time: $commit on cores $cores, $warm ccache $cache; log in $log"
start=$(date +%s)
status=0
(
  cd "$clone"
  export CCACHE_DIR=$cache LD_CI_STAGES=$stages
  unset CCACHE_BASEDIR CCACHE_NOHASHDIR
  echo "start $(date +%s)" >>"$stages"
  taskset -c "$cores" .ci/run
) >"$log" 2>&1 || status=$?
end=$(date +%s)
echo "end $end" >>"$stages"

# Build trees and their disk, before the clone goes.
trees=()
for t in "$clone"/build "$clone"/build-*; do
  [ -d "$t" ] && trees+=("$t")
done

python3 - "$stages" "$start" "$end" <<'PY'
import sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
marks = []
for line in open(path):
    parts = line.split()
    if len(parts) == 2:
        marks.append((parts[0], int(parts[1])))
order, totals = [], {}
for (name, t), (_, t_next) in zip(marks, marks[1:]):
    if name in ("start", "end"):
        continue
    if name not in totals:
        order.append(name)
        totals[name] = 0
    totals[name] += t_next - t
print("| stage | minutes |")
print("| --- | ---: |")
for name in order:
    print(f"| {name} | {totals[name] / 60:.1f} |")
print(f"| **all** | **{(end - start) / 60:.1f}** |")
PY

echo
echo "| build tree | disk |"
echo "| --- | ---: |"
total=0
for t in "${trees[@]}"; do
  kb=$(du -sk "$t" | cut -f1)
  total=$((total + kb))
  awk -v n="$(basename "$t")" -v kb="$kb" 'BEGIN { printf "| %s | %.2f GiB |\n", n, kb / 1048576 }'
done
awk -v kb="$total" 'BEGIN { printf "| **all** | **%.2f GiB** |\n", kb / 1048576 }'
printf '\nccache: %s\n' "$(du -sh "$cache" | cut -f1)"
if [ $status -ne 0 ]; then
  echo "ci-time: .ci/run failed (exit $status); the end of its log:" >&2
  tail -n 30 "$log" >&2
fi
exit $status
