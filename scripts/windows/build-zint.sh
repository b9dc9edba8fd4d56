#!/usr/bin/env bash
# Cross-builds zint (the labels' and slips' barcodes) from Debian's source, without its Qt part
# or PNG output (the program draws the bars itself).
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library zint zint

cmake_library zint "$src" -DZINT_USE_QT=OFF -DZINT_USE_PNG=OFF
mark_built zint "$stamp"
