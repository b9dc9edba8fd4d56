#!/usr/bin/env bash
# Pictures of the account-set window, the login window, the main window with its home page,
# a list, the print dialog, preview and designer, and of a printed slip and label, taken on a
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
# the printed slip and label as pictures
for pdf in "$output"/sales-delivery.pdf "$output"/sales-delivery-audited.pdf "$output"/barcode-label.pdf; do
  [ -f "$pdf" ] && pdftoppm -r 150 -png -singlefile "$pdf" "${pdf%.pdf}"
done
