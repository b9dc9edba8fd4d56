#!/usr/bin/env bash
# Cross-builds Firebird 3's client library, its embedded engine, fbintl and the tools from
# Debian's firebird3.0 source with its autotools build, after the project's patches
# (patches/firebird/, each saying why). Needs ICU and libtommath in the cache first.
#
# The build runs the Windows programs it has just made (the message and parser generators, isql
# and gbak for its own databases): make runs its recipes through wine-shell.sh, which puts
# Wine before each ".exe" in a command's place. Its two generator tools (btyacc, cloop) are
# built for this machine instead: their output does not depend on the system.
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library firebird firebird3.0

build="$QS_WINDOWS_CACHE/build/firebird"
log="$build.log"
patched_copy firebird "$src" "$build"
: >"$log"
fail() { tail -40 "$log" >&2; exit 1; }

# Windows header names as MSVC spells them (MinGW's are in lower case), and boost's
# preprocessor headers (Debian's build takes them from the system; they are the same on every
# system).
aliases="$QS_WINDOWS_CACHE/build/firebird-include"
rm -rf "$aliases"
mkdir -p "$aliases"
grep -rhoE '#include\s*[<"][A-Za-z0-9_/]*[A-Z][A-Za-z0-9_]*\.h[>"]' "$build/src" | sed -E 's/#include\s*[<"]//; s/[>"]$//' | sort -u |
  while read -r h; do
    lower=$(echo "$h" | tr 'A-Z' 'a-z')
    if [ ! -e "/usr/$HOST/include/$h" ] && [ -e "/usr/$HOST/include/$lower" ]; then
      echo "#include <$lower>" >"$aliases/$h"
    fi
  done
ln -sfn /usr/include/boost "$aliases/boost"

# the build calls a bare windres: the cross one, under that name
tools="$QS_WINDOWS_CACHE/build/firebird-tools"
mkdir -p "$tools"
printf '#!/bin/sh\nexec %s "$@"\n' "$WINDRES" >"$tools/windres"
chmod +x "$tools/windres"

export WINEPREFIX="$QS_WINDOWS_CACHE/wine" WINEDEBUG=-all
export WINEPATH="/usr/lib/gcc/$HOST/12-posix;/usr/$HOST/lib;$PREFIX/bin"
cppflags="-I$PREFIX/include -I$aliases"
ldflags="-L$PREFIX/lib"
# gnu++03: the code is older C++; -fno-delete-null-pointer-checks: without it GCC's optimiser
# removes checks the engine relies on (it crashes in INI_format); AMD64 and SSE4 as the x86-64
# builds of the other systems.
cxxflags="-O2 -std=gnu++03 -msse4 -DAMD64 -fno-delete-null-pointer-checks"
cflags="-O2 -msse4 -DAMD64"

(cd "$build" && NOCONFIGURE=1 ./autogen.sh && ./configure --host="$HOST" --prefix="$PREFIX/firebird" \
   CPPFLAGS="$cppflags" LDFLAGS="$ldflags") >>"$log" 2>&1 || fail
(cd "$build" && make -C extern/btyacc CC=gcc CFLAGS=-O2 \
   && make -C extern/cloop TARGET=release WITH_FPC=0 BUILD_DIR="$build/temp/Release/cloop" \
        OUT_DIR="$build/gen/Release/cloop" CC=gcc CXX=g++ CFLAGS=-O2 CXXFLAGS=-O2) >>"$log" 2>&1 || fail
(cd "$build" && PATH="$tools:$PATH" make -j"$JOBS" SHELL="$WINDOWS_SCRIPTS/wine-shell.sh" \
   CPPFLAGS="$cppflags" LDFLAGS="$ldflags" CXXFLAGS="$cxxflags" CFLAGS="$cflags") >>"$log" 2>&1 || fail
# the client, the engine, its plugins, messages and configuration, as the program folder takes them
rm -rf "$PREFIX/firebird"
cp -a "$build/gen/Release/firebird" "$PREFIX/firebird"
mark_built firebird "$stamp"
