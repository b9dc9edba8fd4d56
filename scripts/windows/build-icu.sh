#!/usr/bin/env bash
# Cross-builds ICU (the program's pinyin table and Firebird's collations) from Debian's icu
# source. ICU's cross-build needs its own tools built for this machine first.
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library icu icu

host="$QS_WINDOWS_CACHE/build/icu-host"
cross="$QS_WINDOWS_CACHE/build/icu"
log="$QS_WINDOWS_CACHE/build/icu.log"
rm -rf "$host" "$cross"
mkdir -p "$host" "$cross"
: >"$log"
fail() { tail -40 "$log" >&2; exit 1; }

(cd "$host" && env -u CC -u CXX -u AR -u RANLIB CC=gcc CXX=g++ "$src/source/runConfigureICU" Linux --disable-tests --disable-samples \
  && make -j"$JOBS") >>"$log" 2>&1 || fail
(cd "$cross" && "$src/source/configure" --host="$HOST" --with-cross-build="$host" --prefix="$PREFIX" \
  --disable-tests --disable-samples --disable-extras --disable-layoutex --with-data-packaging=library \
  && make -j"$JOBS" && make install) >>"$log" 2>&1 || fail
mark_built icu "$stamp"
