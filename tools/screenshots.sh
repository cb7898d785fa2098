#!/usr/bin/env bash
# Pictures of the windows, for a person to look at (not a check): builds the
# ui test programs and runs only their screenshot tests under a virtual
# display, each writing PNG files into one folder, which it prints at the end.
#
#   LD_SCREENSHOT_DIR   where the pictures go (default: out/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

tools/setup.sh

programs=(framework_ui_tests dialogs_ui_tests masterdata_ui_tests journal_ui_tests books_ui_tests statements_ui_tests exchange_ui_tests integration_ui_tests)
cmake --preset default
cmake --build --preset default --target "${programs[@]}"

out=${LD_SCREENSHOT_DIR:-$src/out/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
export LD_SCREENSHOT_DIR="$out" LD_SOURCE_DIR="$src" LD_SHARED_DIR="$src/../shared"
export QT_QPA_PLATFORM=xcb

cd build/bin
for program in "${programs[@]}"; do
  xvfb-run -a -s "-screen 0 1280x800x24" "./$program" --gtest_filter='*.Screenshot*'
done
echo "Screenshots in: $out"
