#!/usr/bin/env bash
# Cross-builds libxlsxwriter (the ".xlsx" export) from Debian's source, over the MinGW zlib of
# Debian's libz-mingw-w64-dev.
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_library libxlsxwriter libxlsxwriter

cmake_library libxlsxwriter "$src" -DBUILD_SHARED_LIBS=ON
mark_built libxlsxwriter "$stamp"
