#!/usr/bin/env bash
# A private Firebird server for the tests and for small workgroups, started without touching
# the system's Firebird configuration.
#
#   scripts/fbserver.sh configure DIR [PORT] [ADDRESS]   write DIR's configuration, do not start
#   scripts/fbserver.sh start DIR [PORT] [ADDRESS]   configure DIR (once) and start the server
#   scripts/fbserver.sh stop DIR                     stop it by its process id
#   scripts/fbserver.sh restart DIR                  stop and start with the same settings
#   scripts/fbserver.sh status DIR
#
# DIR receives firebird.conf, the security database, the lock directory, the log, server.pid
# and data/ (the account-set files; the server opens and creates databases there only). The
# SYSDBA password is taken from FB_SYSDBA_PASSWORD when the security database is first made;
# there is no default, and the server is not made without one. The server listens on ADDRESS
# (default 127.0.0.1) and PORT (default 9291); never on every interface unless asked.
set -euo pipefail

FB_ROOT=${FB_ROOT:-/usr/lib/x86_64-linux-gnu/firebird/3.0}
FB_SERVER=${FB_SERVER:-/usr/sbin/firebird}

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pidfile="$dir/server.pid"

is_running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

wait_port() {
  local address=$1 port=$2
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/$address/$port") 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

configure() {
  local port=$1 address=$2
  mkdir -p "$dir/intl" "$dir/lock" "$dir/data"
  cp -f "$FB_ROOT/firebird.msg" "$dir/firebird.msg"
  cp -f "$FB_ROOT/intl/libfbintl.so" "$dir/intl/libfbintl.so"
  cp -f "$FB_ROOT/intl/fbintl.conf" "$dir/intl/fbintl.conf"
  : > "$dir/databases.conf"
  cat > "$dir/firebird.conf" <<CONF
# Written by scripts/fbserver.sh
RemoteServicePort = $port
RemoteBindAddress = $address
SecurityDatabase = $dir/security3.fdb
DatabaseAccess = Restrict $dir/data
ServerMode = Super
UdfAccess = None
ExternalFileAccess = None
CONF
  echo "$port $address" > "$dir/listen"
  if [ ! -f "$dir/security3.fdb" ]; then
    local password=${FB_SYSDBA_PASSWORD:-}
    if [ -z "$password" ]; then
      echo "Set FB_SYSDBA_PASSWORD to the SYSDBA password of the new server (there is no default)." >&2
      return 1
    fi
    # SQL string literals: single quotes doubled, so that any password is taken as it is
    local quoted_password=${password//\'/\'\'}
    local quoted_file="${dir//\'/\'\'}/security3.fdb"
    if ! FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" isql-fb -q -bail -ch UTF8 -user SYSDBA >/dev/null <<SQL
create database '$quoted_file';
create user SYSDBA password '$quoted_password';
commit;
SQL
    then
      rm -f "$dir/security3.fdb"
      echo "Could not make the security database in $dir." >&2
      return 1
    fi
  fi
}

start() {
  local port=${1:-9291} address=${2:-127.0.0.1}
  if is_running; then
    echo "Firebird server already running in $dir (pid $(cat "$pidfile"))"
    return 0
  fi
  if (exec 3<>"/dev/tcp/$address/$port") 2>/dev/null; then
    echo "Port $port on $address is already in use; choose another port." >&2
    return 1
  fi
  configure "$port" "$address" || return 1
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" setsid "$FB_SERVER" >"$dir/server.log" 2>&1 < /dev/null &
  echo $! > "$pidfile"
  if ! wait_port "$address" "$port"; then
    echo "Firebird server did not start listening on $address:$port; see $dir/server.log and $dir/firebird.log" >&2
    stop
    return 1
  fi
  echo "Firebird server listening on $address:$port (pid $(cat "$pidfile"), folder $dir)"
}

stop() {
  if [ -f "$pidfile" ]; then
    local pid
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
  fi
}

case "$cmd" in
  configure) configure "${3:-9291}" "${4:-127.0.0.1}" ;;
  start) start "${3:-9291}" "${4:-127.0.0.1}" ;;
  stop) stop ;;
  restart)
    read -r port address < "$dir/listen"
    stop
    start "$port" "$address"
    ;;
  status)
    if is_running; then echo "running (pid $(cat "$pidfile"))"; else echo "stopped"; exit 1; fi
    ;;
  *) echo "unknown command: $cmd" >&2; exit 2 ;;
esac
