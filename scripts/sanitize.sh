#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build/asan and
# runs every test as ./test does (its own Firebird server included), stopping at the first
# test that fails; a sanitizer's report fails its test at once. Leak checks are off: the
# Firebird client and engine keep their own allocations and threads for the life of the
# process, and LeakSanitizer's own scan at exit fails while those threads still run.
#
#   scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:detect_odr_violation=0:alloc_dealloc_mismatch=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QS_BUILD_DIR=${QS_BUILD_DIR:-build/asan}
export QS_CMAKE_ARGS="-DQS_SANITIZE=ON"
export QS_CTEST_ARGS="--stop-on-failure"
exec ./test
