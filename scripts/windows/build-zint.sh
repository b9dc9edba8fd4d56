#!/usr/bin/env bash
# Cross-builds zint (the labels' and slips' barcodes) from Debian's source: the library alone,
# without its Qt part, its front end or PNG output (the program draws the bars itself).
set -euo pipefail
source "$(dirname "$0")/common.sh"

src=$(source_of zint)
stamp=$(stamp_of zint "$src")
if is_built zint "$stamp"; then exit 0; fi

build="$QS_WINDOWS_CACHE/build/zint"
rm -rf "$build"
(cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
   -DQS_WINDOWS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DZINT_USE_QT=OFF -DZINT_USE_PNG=OFF -DZINT_FRONTEND=OFF \
  && cmake --build "$build" --parallel "$JOBS" && cmake --install "$build") >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
mark_built zint "$stamp"
