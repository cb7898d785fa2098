#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) on the C++ files changed between a
# base commit and HEAD, plus uncommitted changes. Fails when it finds anything.
#
#   tools/tidy.sh [-b BASE] [-j JOBS] BUILD_DIR
#
# BUILD_DIR must hold compile_commands.json (the build exports it). BASE
# defaults to the commit named in .ci/tidy-base, else HEAD~20.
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

# Sources that are in the compile database; a changed header is checked
# through the sources that include it (HeaderFilterRegex in .clang-tidy).
mapfile -t changed < <(cd "$root" && git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h' | sort -u)
if [[ ${#changed[@]} -eq 0 ]]; then
  echo "tidy: no C++ files changed since $base"
  exit 0
fi

# A compile database with one entry per source file: a unity build lists its
# batches (Unity/unity_N_cxx.cxx), so each source a batch includes gets the
# batch's command; the precompiled header (GCC's, which clang cannot read)
# is left out, so each file is checked with its own includes.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
mapfile -t known < <(python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'PY'
import json, os, re, shlex, sys
entries = []
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    args = entry.get("arguments") or shlex.split(entry["command"])
    clean = []
    for a in args:
        if a.endswith("cmake_pch.hxx") and clean and clean[-1] == "-include":
            clean.pop()
        elif not (a == "-Winvalid-pch" or a.startswith("-include") and a.endswith("cmake_pch.hxx")):
            clean.append(a)
    sources = [path]
    if re.search(r"/Unity/unity_[0-9]+_cxx\.cxx$", path):
        sources = re.findall(r'^#include "([^"]+)"', open(path).read(), re.M)
    for src in sources:
        src = os.path.normpath(src)
        cmd = [src if a in (entry["file"], path) else a for a in clean]
        entries.append({"directory": entry["directory"], "file": src, "arguments": cmd})
        print(src)
json.dump(entries, open(sys.argv[2], "w"))
PY
)
declare -A inDb=()
for f in "${known[@]}"; do inDb[$f]=1; done

files=()
headers=()
for f in "${changed[@]}"; do
  path=$root/$f
  [[ -f $path ]] || continue
  if [[ -n ${inDb[$path]:-} ]]; then
    files+=("$path")
  elif [[ $f == *.h ]]; then
    headers+=("$f")
  fi
done
# A changed header with no changed source beside it: check a source that includes it.
for h in "${headers[@]}"; do
  user=$(cd "$root" && git grep -l -F "#include \"$h\"" -- '*.cpp' | head -n 1 || true)
  [[ -n $user && -n ${inDb[$root/$user]:-} ]] && files+=("$root/$user")
done
if [[ ${#files[@]} -eq 0 ]]; then
  echo "tidy: no changed file is built (nothing to check since $base)"
  exit 0
fi
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)

echo "tidy: checking ${#files[@]} file(s) changed since $base with $jobs jobs"
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$jobs" "$tidy" -p "$db" --quiet --warnings-as-errors='*'
