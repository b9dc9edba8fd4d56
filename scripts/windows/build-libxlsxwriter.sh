#!/usr/bin/env bash
# Cross-builds libxlsxwriter (the ".xlsx" export) from Debian's source, over the MinGW zlib of
# Debian's libz-mingw-w64-dev.
set -euo pipefail
source "$(dirname "$0")/common.sh"

src=$(source_of libxlsxwriter)
stamp=$(stamp_of libxlsxwriter "$src")
if is_built libxlsxwriter "$stamp"; then exit 0; fi

build="$QS_WINDOWS_CACHE/build/libxlsxwriter"
rm -rf "$build"
(cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
   -DQS_WINDOWS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=ON \
  && cmake --build "$build" --parallel "$JOBS" && cmake --install "$build") >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
mark_built libxlsxwriter "$stamp"
