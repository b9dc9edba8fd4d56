#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer: a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then every target (or those named) for SECONDS
# each, all at once, starting from the seeds in tests/fuzz/corpus. Prints the executions and
# the crashes of each; a crashing input is kept in build/fuzz/crashes/TARGET/ (copy it into
# tests/fuzz/regressions/TARGET/ once it is mended, so that the tests read it for ever).
# TARGET:N runs N workers of a slow target at once (libFuzzer's fork mode, one core each);
# TARGET:N:go also goes on after a crash, counting the crashes (for a library whose crashes
# are known and kept out of the program's process).
#
#   scripts/fuzz.sh [SECONDS] [TARGET[:N[:go]] ...]     (default 600 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls fbz countfile settings cloudkey template folderrequest)
names=("${targets[@]%%:*}")
command -v clang++ >/dev/null || { echo "clang is needed: apt-get install clang" >&2; exit 2; }

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_FUZZ=ON >/dev/null
cmake --build "$build" --target $(printf 'fuzz_%s ' "${names[@]}")

export ASAN_OPTIONS="detect_leaks=0:alloc_dealloc_mismatch=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_LOGGING_RULES="*=false"
for entry in "${targets[@]}"; do
  IFS=: read -r t workers go <<<"$entry"
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  cp -n tests/fuzz/corpus/$t/* "$build/corpus/$t/" 2>/dev/null || true
  extra=()
  [ -z "$workers" ] || extra+=(-fork="$workers")
  [ "$go" != go ] || extra+=(-ignore_crashes=1)
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
    "${extra[@]}" -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" >"$build/fuzz_$t.log" 2>&1 &
done
wait || true

status=0
printf '%-15s %15s %10s %8s\n' target executions "per second" crashes
for entry in "${targets[@]}"; do
  IFS=: read -r t workers go <<<"$entry"
  log="$build/fuzz_$t.log"
  if [ -n "$workers" ]; then
    # fork mode: the last status line "#RUNS: cov: ... exec/s RATE ... time: SECONDSs", whose
    # rate is the last job's; the average is the runs over the time
    line=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
    runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' <<<"$line")
    secs=$(sed -n 's/.* time: \([0-9]*\)s.*/\1/p' <<<"$line")
    rate=$([ -n "$runs" ] && [ "${secs:-0}" -gt 0 ] && echo $((runs / secs)) || true)
  else
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  fi
  crashes=$(find "$build/crashes/$t" -type f | wc -l)
  printf '%-15s %15s %10s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "$crashes"
  if [ "$go" = go ]; then
    [ -n "$runs" ] || status=1   # crashes counted, not failed
  else
    [ "$crashes" -eq 0 ] && [ -n "$runs" ] || status=1
  fi
done
exit $status
