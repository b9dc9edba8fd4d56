#!/usr/bin/env bash
# The two services of a server folder: the Firebird server and the folder service, started
# and stopped by their process ids. ./run --server calls it after building.
#
#   scripts/workgroup.sh BIN start DIR [--address IP] [--port N] [--folder-address IP] [--folder-port N]
#   scripts/workgroup.sh BIN stop DIR
#   scripts/workgroup.sh BIN status DIR
#
# BIN is the program folder (qsserveradmin, qsfolderd, fbserver.sh). On the first start the
# folder is made with "qsserveradmin init DIR" and the options; later starts use what the
# folder was made with.
set -euo pipefail

bin=${1:?program folder}
cmd=${2:?start, stop or status}
dir=${3:?server folder}
shift 3
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pidfile="$dir/folderd.pid"

folder_running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

# a key of folderd.ini
setting() {
  sed -n "s/^$1=//p" "$dir/folderd.ini" | head -n 1 | tr -d '\r'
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

start() {
  local made=0
  if [ ! -f "$dir/folderd.ini" ]; then
    "$bin/qsserveradmin" init "$dir" "$@"
    made=1
  elif [ $# -gt 0 ]; then
    echo "The server folder $dir exists: it keeps the addresses and ports it was made with ($*: ignored)."
  fi
  local port address
  read -r port address < "$dir/listen"
  bash "$bin/fbserver.sh" start "$dir" "$port" "$address"
  if [ "$made" = 1 ]; then
    # the workstations' user and its password, shown once: the workstations never hold SYSDBA's
    "$bin/qsserveradmin" --dir "$dir" workgroup
  fi
  if folder_running; then
    echo "Folder service already running for $dir (pid $(cat "$pidfile"))"
    return 0
  fi
  local listen folder_port probe
  listen=$(setting Listen)
  folder_port=$(setting Port)
  probe=$listen
  case "$listen" in
    ""|any|0.0.0.0|localhost) probe=127.0.0.1 ;;
  esac
  # appended to: the log keeps the nightly backups' results across restarts
  setsid "$bin/qsfolderd" --config "$dir/folderd.ini" >>"$dir/folderd.log" 2>&1 < /dev/null &
  echo $! > "$pidfile"
  if ! wait_port "$probe" "${folder_port:-9290}"; then
    echo "The folder service did not start on $listen:${folder_port:-9290}; see $dir/folderd.log:" >&2
    cat "$dir/folderd.log" >&2 || true
    stop_folder
    return 1
  fi
  echo "Folder service listening on $listen:${folder_port:-9290} (pid $(cat "$pidfile"), log $dir/folderd.log)"
}

stop_folder() {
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
  start) start "$@" ;;
  stop)
    stop_folder
    bash "$bin/fbserver.sh" stop "$dir"
    echo "Stopped the folder service and the Firebird server of $dir"
    ;;
  status) "$bin/qsserveradmin" --dir "$dir" status ;;
  *) echo "unknown command: $cmd (start, stop or status)" >&2; exit 2 ;;
esac
