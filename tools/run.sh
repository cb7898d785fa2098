#!/usr/bin/env bash
# The run command: installs what is missing, builds, lays out an installation
# tree with an embedded demo client database and starts Ledgerdesk (under a
# virtual display when there is none) in the Brazilian locale.
#
#   LD_INSTALL_DIR   where the installation goes (default: out/Ledgerdesk)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

tools/setup.sh

cmake --preset default
cmake --build --preset default

root=${LD_INSTALL_DIR:-$src/out/Ledgerdesk}
tools/install-tree.sh "$src/build" "$root"

# A Brazilian office's workstation: the regional settings are Portuguese
# (Brazil), so that reports print "128.000,00" and month names in
# Portuguese. The program takes them from the locale, as it takes the
# Windows regional settings there.
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8

cd "$root/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./Ledgerdesk
fi
exec ./Ledgerdesk
