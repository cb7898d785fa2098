#!/usr/bin/env bash
# install-tree.sh <build folder> <installation root>
# Lays out an installation (bin/, Dll/, KeldaRovevozo/, Reports/) from a
# build and creates the embedded demo client database when it has none.
set -euo pipefail
build=$1
root=$2

mkdir -p "$root/bin" "$root/Dll" "$root/KeldaRovevozo" "$root/Reports" "$root/Data"
cmake --install "$build" --prefix "$root" >/dev/null
# Our own shared libraries live beside the programs.
cp -a "$build"/bin/*.so* "$root/bin/" 2>/dev/null || true
# Libraries loaded by file name (those with install rules are in place
# already; this only adds any that lack one).
if [ -d "$build/Dll" ]; then cp -an "$build"/Dll/. "$root/Dll/"; fi

db="$root/Data/DEMO.FDB"
if [ ! -f "$db" ]; then
  "$root/bin/ldcreatedb" --demo "$db" # supervisor password: $LD_DEMO_PASSWORD, else generated and printed
fi

aliases="$root/KeldaRovevozo/Aliases.ini"
if [ ! -f "$aliases" ]; then
  umask 077
  cat > "$aliases" <<INI
[Davazedu]
DRIVER=INTRBASE
SERVER NAME=$db
USER NAME=SYSDBA
INI
fi
config="$root/KeldaRovevozo/Davazedu.ini"
if [ ! -f "$config" ]; then
  # The configuration file may hold the database administrator's password.
  (umask 077; printf '[Davazedu]\nServerName=Davazedu\nReports=%s/Reports/\n' "$root" > "$config")
fi
echo "Instalação em $root (banco de dados $db)"
