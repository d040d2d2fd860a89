#!/usr/bin/env bash
# The fuzz stage of the test command: builds the native fuzz tree (fuzz/) and runs every target
# over its seed corpus and then for a bounded time, several at once on separate cores. Any
# crash, leak, hang (-timeout) or sanitizer report fails the stage. Prints one summary line.
# ZINDLE_FUZZ_SECONDS sets the time per target (60 by default; 0 runs the seeds only).
set -euo pipefail
export LC_ALL=C  # the tools' output is read below
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZINDLE_BUILD:-$root/build}/fuzz"
seconds="${ZINDLE_FUZZ_SECONDS:-60}"
limit="-max_total_time=$seconds"
[ "$seconds" = 0 ] && limit="-runs=0"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
# One core per job and per target, leaving the machine's other users a share when it has many.
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
cmake --build "$build" -j"$jobs" -- --no-print-directory >/dev/null

mapfile -t targets < "$build/targets.txt"
work="$build/run"
rm -rf "$work"
mkdir -p "$work"

run_target() {
  local t="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  # New inputs go to the scratch corpus (first); the seeds in the repository are only read.
  set +e
  "$build/$t" "$limit" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$root/fuzz/corpus/$t" >"$dir/log" 2>&1
  echo $? >"$dir/rc"
}
export -f run_target
export build work limit root
# A smaller quarantine than the default 256 MB keeps several targets at once within memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}'

execs=0
crashes=0
for t in "${targets[@]}"; do
  dir="$work/$t"
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n1)
  execs=$((execs + ${n:-0}))
  if [ "$(cat "$dir/rc" 2>/dev/null || echo 1)" != 0 ] || grep -Eq "ERROR: |runtime error:|SUMMARY: " "$dir/log"; then
    crashes=$((crashes + 1))
    echo "fuzz: $t failed; its log ($dir/log) ends:" >&2
    tail -n 30 "$dir/log" >&2
    ls "$dir/artifacts"/* 2>/dev/null | sed 's/^/fuzz: input kept: /' >&2 || true
  fi
done
# crashes: the targets that failed, each on the first crash, leak, hang or report it met.
echo "fuzz: ${#targets[@]} targets, $execs execs, $crashes crashes"
[ "$crashes" -eq 0 ]
