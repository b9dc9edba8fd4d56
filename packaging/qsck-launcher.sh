#!/bin/sh
# Starts the installed 青枢仓库管理软件 for this user. The program keeps its settings
# (SysSet.ini), grid layouts, account sets and backups in its program folder; an installed
# program's files are read-only, so each user gets a program folder of their own, made here
# the first time: $QSCK_HOME, or ~/.local/share/qsck. The program finds it in QSCK_HOME.
set -eu
app=${QSCK_APP:-/usr/lib/qsck}
home=${QSCK_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/qsck}
mkdir -p "$home/data" "$home/firebird/lock"
chmod 700 "$home"
# The program's own Firebird configuration and what it ships beside it, brought up to date
# with the installed version (the lock folder and the account sets are never touched).
for part in firebird.conf databases.conf firebird.msg intl; do
  cp -R "$app/firebird/$part" "$home/firebird/"
done
for part in Excel translations manual; do
  if [ -d "$app/$part" ]; then
    rm -rf "$home/$part"
    cp -R "$app/$part" "$home/$part"
  fi
done
# Settings a user may change are copied only once.
[ -e "$home/defaults.ini" ] || cp "$app/defaults.ini" "$home/defaults.ini"
# The template account set and the catalogue: the installed template replaces an older one
# (account sets made from it are upgraded when opened); the catalogue is made only once.
cp "$app/data/qsSale.FDB" "$home/data/qsSale.FDB.new" && mv -f "$home/data/qsSale.FDB.new" "$home/data/qsSale.FDB"
chmod 600 "$home/data/qsSale.FDB"
if ! ls "$home/data" | grep -qi '^mutildb\.fdb$'; then
  cp "$app/data/MUTILDB.FDB" "$home/data/MUTILDB.FDB"
  chmod 600 "$home/data/MUTILDB.FDB"
fi
export QSCK_HOME="$home"
exec "$app/qsck" "$@"
