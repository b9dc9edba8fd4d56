#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer: a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then every target (or those named) for SECONDS
# each, all at once, starting from the seeds in tests/fuzz/corpus. Prints the executions and
# the crashes of each; a crashing input is kept in build/fuzz/crashes/TARGET/ (copy it into
# tests/fuzz/regressions/TARGET/ once it is mended, so that the tests read it for ever).
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     (default 600 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls fbz countfile settings cloudkey template folderrequest)
command -v clang++ >/dev/null || { echo "clang is needed: apt-get install clang" >&2; exit 2; }

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_FUZZ=ON >/dev/null
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="detect_leaks=0:alloc_dealloc_mismatch=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_LOGGING_RULES="*=false"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  cp -n tests/fuzz/corpus/$t/* "$build/corpus/$t/" 2>/dev/null || true
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" >"$build/fuzz_$t.log" 2>&1 &
done
wait || true

status=0
printf '%-15s %15s %10s %8s\n' target executions "per second" crashes
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$t.log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/fuzz_$t.log" | tail -1)
  crashes=$(find "$build/crashes/$t" -type f | wc -l)
  printf '%-15s %15s %10s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "$crashes"
  [ "$crashes" -eq 0 ] && [ -n "$runs" ] || status=1
done
exit $status
