#!/usr/bin/env bash
# Cross-builds OpenSSL (the program's password hashes and the folder service's HMAC) from
# Debian's openssl source, as DLLs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library openssl openssl

build="$QS_WINDOWS_CACHE/build/openssl"
patched_copy openssl "$src" "$build"
(cd "$build" && RC="$WINDRES" ./Configure mingw64 shared no-tests --prefix="$PREFIX" --libdir=lib \
  && make -j"$JOBS" && make install_sw) >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
mark_built openssl "$stamp"
