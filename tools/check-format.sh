#!/usr/bin/env bash
# Fails when a C++ file does not match the committed .clang-format.
# Fix with: git ls-files '*.h' '*.cpp' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if git ls-files -z '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run --Werror 2>/tmp/ld-format.$$; then
  rm -f /tmp/ld-format.$$
  echo "format: every file matches .clang-format"
else
  grep -E '^[^ ].*: (error|warning):' /tmp/ld-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  rm -f /tmp/ld-format.$$
  exit 1
fi
