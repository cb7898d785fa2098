#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) on the C++ files changed between a
# base commit and the working tree. Fails when it finds anything in them.
#
#   tools/tidy.sh [-b BASE] [-j JOBS] BUILD_DIR
#
# BUILD_DIR must hold compile_commands.json (the build exports it). BASE
# defaults to the commit named in .ci/tidy-base (the last landing), else
# HEAD~20. JOBS defaults to the cores the process may use.
#
# Each translation unit that holds a changed file is checked once: in a unity
# build that is the whole batch (one parse of the shared headers for up to
# eight sources), otherwise the source itself; a changed header is checked
# through one source that includes it. Only what is found in the changed
# files is reported (--line-filter), so the other sources of a batch, checked
# when they changed, do not count again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
base=""
jobs=$(nproc)
while getopts "b:j:" opt; do
  case $opt in
    b) base=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-b BASE] [-j JOBS] BUILD_DIR" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:?usage: $0 [-b BASE] [-j JOBS] BUILD_DIR}
build=$(cd "$build" && pwd)
if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy: no compile_commands.json in $build" >&2
  exit 2
fi
if [[ -z $base ]]; then
  if [[ -s $root/.ci/tidy-base ]]; then
    base=$(tr -d '[:space:]' < "$root/.ci/tidy-base")
  else
    base=HEAD~20
  fi
fi

tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

mapfile -t changed < <(cd "$root" && git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h' | sort -u)
if [[ ${#changed[@]} -eq 0 ]]; then
  echo "tidy: no C++ files changed since $base"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The translation units to check, the line filter naming the changed files,
# and a compile database without what only GCC reads: its precompiled header
# (every file includes what it uses) and its warning switches.
python3 - "$root" "$build/compile_commands.json" "$work" "${changed[@]}" <<'PY'
import json, os, re, shlex, subprocess, sys

root, database, work, changed = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
entries, unit_of = [], {}
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    args = entry.get("arguments") or shlex.split(entry["command"])
    clean = []
    for a in args:
        if a.endswith("cmake_pch.hxx") and clean and clean[-1] == "-include":
            clean.pop()
        elif not (a in ("-Winvalid-pch", "-Wno-subobject-linkage") or
                  a.startswith("-include") and a.endswith("cmake_pch.hxx")):
            clean.append(a)
    entries.append({"directory": entry["directory"], "file": path, "arguments": clean})
    if re.search(r"/Unity/unity_[0-9]+_cxx\.cxx$", path):
        for src in re.findall(r'^#include "([^"]+)"', open(path).read(), re.M):
            unit_of[os.path.normpath(src)] = path
    else:
        unit_of.setdefault(path, path)
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"))

units, names = set(), []
for f in changed:
    path = os.path.join(root, f)
    if not os.path.isfile(path):
        continue
    if path in unit_of:
        units.add(unit_of[path])
        names.append(path)
    elif f.endswith(".h"):
        users = subprocess.run(["git", "grep", "-l", "-F", f'#include "{f}"', "--", "*.cpp"], cwd=root,
                               capture_output=True, text=True).stdout.split()
        built = [u for u in users if os.path.join(root, u) in unit_of]
        if built:
            units.add(unit_of[os.path.join(root, built[0])])
            names.append(path)
open(os.path.join(work, "units"), "w").write("".join(u + "\0" for u in sorted(units)))
json.dump([{"name": n} for n in names], open(os.path.join(work, "line-filter"), "w"))
print(f"tidy: {len(names)} changed file(s) in {len(units)} translation unit(s)")
PY

if [[ ! -s $work/units ]]; then
  echo "tidy: no changed file is built (nothing to check since $base)"
  exit 0
fi
echo "tidy: checking the files changed since $base with $jobs jobs"
xargs -0 -n 1 -P "$jobs" "$tidy" -p "$work" --quiet --warnings-as-errors='*' --header-filter='.*' \
  --line-filter="$(cat "$work/line-filter")" < "$work/units"
