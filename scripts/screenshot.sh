#!/usr/bin/env bash
# Starts the program on a virtual display and saves a screenshot of the whole screen.
#
#   scripts/screenshot.sh PROGRAM_DIR OUTPUT.png [SECONDS]
set -euo pipefail
program_dir=$1
output=$2
wait_seconds=${3:-4}
display=:97
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$app_pid" 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
DISPLAY=$display "$program_dir/qsck" &
app_pid=$!
sleep "$wait_seconds"
DISPLAY=$display import -window root "$output"
echo "saved $output"
