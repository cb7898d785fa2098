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
#
# A unit that passed is remembered: its key is the preprocessed unit with
# comments (so a NOLINT counts) and the checkout's path taken out, the changed
# files it holds, the compile flags, .clang-tidy and clang-tidy's version. A
# unit whose key passed before is not checked again. The keys live in
# LD_TIDY_CACHE, by default the folder "ld-tidy" in ccache's folder, so a warm
# cache carries them; LD_TIDY_CACHE=none checks every unit.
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
cache=${LD_TIDY_CACHE:-}
if [[ -z $cache ]] && command -v ccache >/dev/null; then
  cache=$(ccache -k cache_dir)/ld-tidy
fi
[[ $cache == none ]] && cache=""
[[ -n $cache ]] && mkdir -p "$cache"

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
python3 - "$root" "$build/compile_commands.json" "$work" "$tidy" "$cache" "$jobs" "${changed[@]}" <<'PY'
import concurrent.futures, hashlib, json, os, re, shlex, subprocess, sys

root, database, work, tidy, cache, jobs = sys.argv[1:7]
changed = sys.argv[7:]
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
json.dump([{"name": n} for n in names], open(os.path.join(work, "line-filter"), "w"))
print(f"tidy: {len(names)} changed file(s) in {len(units)} translation unit(s)")

def strip_root(text):
    return text.replace(root + "/", "@/")

def key(unit):
    """The unit's key, or None when it cannot be preprocessed (then it is checked)."""
    entry = next(e for e in entries if e["file"] == unit)
    args, skip = [], False
    for a in entry["arguments"]:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a not in ("-c", "-MD", "-MMD"):
            args.append(a)
    run = subprocess.run(args + ["-E", "-C"], cwd=entry["directory"], capture_output=True, text=True,
                         errors="replace")
    if run.returncode != 0:
        return None
    text = run.stdout
    held = sorted({strip_root(os.path.normpath(os.path.join(entry["directory"], f)))
                   for f in re.findall(r'^# \d+ "([^"]+)"', text, re.M)} & {strip_root(n) for n in names})
    h = hashlib.sha256()
    for part in (tidy_identity, " ".join(strip_root(a) for a in args), "\n".join(held), strip_root(text)):
        h.update(part.encode())
        h.update(b"\0")
    return h.hexdigest()

todo = sorted(units)
keys = {}
if cache:
    version = subprocess.run([tidy, "--version"], capture_output=True, text=True).stdout
    config = open(os.path.join(root, ".clang-tidy")).read()
    tidy_identity = version + "\0" + config + "\0--warnings-as-errors=* --header-filter=.*"
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(jobs)) as pool:
        keys = dict(zip(todo, pool.map(key, todo)))
    passed = [u for u in todo if keys[u] and os.path.exists(os.path.join(cache, keys[u]))]
    todo = [u for u in todo if u not in passed]
    print(f"tidy: {len(passed)} unit(s) passed before with the same key; {len(todo)} to check")
open(os.path.join(work, "units"), "w").write("".join(f"{keys.get(u) or '-'}\t{u}\0" for u in todo))
PY

if [[ ! -s $work/units ]]; then
  echo "tidy: nothing to check since $base"
  exit 0
fi
echo "tidy: checking the files changed since $base with $jobs jobs"
# One unit per call: "<key>\t<unit>"; a unit that passes leaves its key.
check_unit() {
  local key=${1%%$'\t'*} unit=${1#*$'\t'}
  "$tidy" -p "$work" --quiet --warnings-as-errors='*' --header-filter='.*' \
    --line-filter="$(cat "$work/line-filter")" "$unit" || return 1
  if [[ -n $cache && $key != - ]]; then touch "$cache/$key"; fi
}
export -f check_unit
export tidy work cache
xargs -0 -n 1 -P "$jobs" bash -c 'check_unit "$1"' _ < "$work/units"
