#!/usr/bin/env bash
# Builds every library the Windows program links, in order, into the cache (QS_WINDOWS_CACHE,
# by default ~/.cache/qsck-windows). A library already built from the same source, patches
# and script is skipped, so a second run costs seconds.
set -euo pipefail
here=$(dirname "$0")
bash "$here/install-deps.sh"
for lib in qtbase icu libtommath openssl libxlsxwriter zint firebird; do
  start=$(date +%s)
  echo "== $lib"
  bash "$here/build-$lib.sh"
  echo "   $(( $(date +%s) - start )) s"
done
