#!/usr/bin/env bash
# Cross-builds libtommath (Firebird's big numbers) from Debian's source, as a static library.
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library libtommath libtommath

build="$QS_WINDOWS_CACHE/build/libtommath"
patched_copy libtommath "$src" "$build"
# the makefile calls a bare "ranlib"; the cross one is put first on the path
mkdir -p "$build/.bin"
ln -sf "$(command -v "$RANLIB")" "$build/.bin/ranlib"
(cd "$build" && PATH="$build/.bin:$PATH" make -j"$JOBS" CC="$CC" AR="$AR" PREFIX="$PREFIX" install) >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
mark_built libtommath "$stamp"
