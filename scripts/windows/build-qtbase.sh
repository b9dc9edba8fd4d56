#!/usr/bin/env bash
# Cross-builds Qt's base modules (Core, Gui, Widgets, Network, PrintSupport, Test and the
# Windows platform plugin) from Debian's qt6-base source into the cache, with the installed
# Linux Qt of the same version as the host tools (moc, rcc, uic).
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library qtbase qt6-base

build="$QS_WINDOWS_CACHE/build/qtbase"
rm -rf "$build"
mkdir -p "$build"
# tabletevent: Debian's repack of the source leaves out the wintab header it needs.
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQS_WINDOWS_PREFIX="$PREFIX" \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_libjpeg=OFF \
  -DFEATURE_icu=OFF -DFEATURE_openssl=OFF \
  -DINPUT_openssl=no >"$build.log" 2>&1 || { tail -40 "$build.log" >&2; exit 1; }
cmake --build "$build" --parallel "$JOBS" >>"$build.log" 2>&1 || { tail -40 "$build.log" >&2; exit 1; }
cmake --install "$build" >>"$build.log" 2>&1
mark_built qtbase "$stamp"
