#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need
# (only those missing), as DESIGN.md lists them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold util-linux
  libgtest-dev libgmock-dev libbenchmark-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  qt6-base-dev libssl-dev
  xvfb xauth fonts-liberation poppler-utils locales
)

# The tests also open the report files with LibreOffice, as a user would.
if [ "${1:-}" = "--test" ]; then
  packages+=(libreoffice-calc-nogui libreoffice-writer-nogui clang-format clang-tidy python3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Brazilian locale of the C library, which Debian generates on request:
# the run command starts Ledgerdesk in it, as a Brazilian office's
# workstation is set up (its reports print with the regional separators),
# and the locale tests run the SPED and OFX writers and readers under it.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  $sudo_cmd localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
