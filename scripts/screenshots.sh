#!/usr/bin/env bash
# Pictures of the account-set window, the login window, the main window with its home page,
# the demo account set's windows and the manual (docs/manual/images/ holds those of the demo),
# a list, the print dialog, preview and designer, of a printed slip and label, and of a
# workstation in server mode (account-set and main window), taken on a
# virtual display (Xvfb) by the qsscreens tool of the build.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
output=${2:-$build/screenshots}
cmake --build "$build" --target qsscreens excel_templates >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
xvfb-run -a -s "-screen 0 1366x768x24" "$build/bin/qsscreens" "$output"
# the demo account set as a first start makes it, its windows with data and the manual
xvfb-run -a -s "-screen 0 1366x768x24" "$build/bin/qsscreens" --demo "$output"
# the printed slip and label as pictures
for pdf in "$output"/sales-delivery.pdf "$output"/sales-delivery-audited.pdf "$output"/sales-delivery-discounted.pdf "$output"/barcode-label.pdf; do
  [ -f "$pdf" ] && pdftoppm -r 150 -png -singlefile "$pdf" "${pdf%.pdf}"
done

# A workstation in server mode: a server folder of its own on loopback, one account set, and
# the workstation's settings written by "qsck --use-server" into a program folder of its own.
cmake --build "$build" --target qsserveradmin qsfolderd qsck >/dev/null
bin=$build/bin
case "$bin" in /*) ;; *) bin="$(pwd)/$bin" ;; esac
server=$(mktemp -d)
trap 'bash scripts/workgroup.sh "$bin" stop "$server/srv" >/dev/null 2>&1 || true; rm -rf "$server"' EXIT
printf 'shot-pw\nshot-pw\n' | bash scripts/workgroup.sh "$bin" start "$server/srv" --port 29391 --folder-port 29390 >/dev/null
"$bin/qsserveradmin" --dir "$server/srv" create 门店 --note 总店的账 >/dev/null
"$bin/qsserveradmin" --dir "$server/srv" create 分店 --note 二店 >/dev/null
mkdir -p "$server/ws"
echo shot-pw | "$bin/qsck" --use-server 127.0.0.1:29391 --folder-port 29390 --settings "$server/ws/SysSet.ini" >/dev/null 2>&1
xvfb-run -a -s "-screen 0 1366x768x24" "$bin/qsscreens" --workstation "$server/ws" "$output"
