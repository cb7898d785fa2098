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

# The sibling modules' databases (fiscal, payroll) with their demonstration
# rows: a quarter of documents and apuration, two events, one department.
sibling="$root/Setup/sibling"
fiscal_db="$root/Data/FISCAL.FDB"
zodad_db="$root/Data/ZODAD.FDB"
if [ ! -f "$fiscal_db" ]; then
  "$root/bin/ldcreatedb" --sibling "$sibling/fiscal" --rows "$sibling/fiscal-demo" "$fiscal_db"
fi
if [ ! -f "$zodad_db" ]; then
  "$root/bin/ldcreatedb" --sibling "$sibling/payroll" --rows "$sibling/payroll-demo" "$zodad_db"
fi

aliases="$root/KeldaRovevozo/Aliases.ini"
if [ ! -f "$aliases" ]; then
  (umask 077; : > "$aliases")
fi
# Each alias is added once; an alias already in the file is left as it is.
# A file whose last line has no line break gets one first, so that the new
# section does not run into that line.
add_alias() { # name database
  if ! grep -qi "^[[:space:]]*\[$1\]" "$aliases"; then
    if [ -n "$(tail -c 1 "$aliases")" ]; then printf '\n' >> "$aliases"; fi
    printf '[%s]\nDRIVER=INTRBASE\nSERVER NAME=%s\nUSER NAME=SYSDBA\n' "$1" "$2" >> "$aliases"
  fi
}
add_alias Davazedu "$db"
add_alias Fiscal "$fiscal_db"
add_alias Zodad "$zodad_db"
config="$root/KeldaRovevozo/Davazedu.ini"
if [ ! -f "$config" ]; then
  # The configuration file may hold the database administrator's password.
  (umask 077; printf '[Davazedu]\nServerName=Davazedu\nReports=%s/Reports/\n' "$root" > "$config")
fi
echo "Instalação em $root (banco de dados $db)"
