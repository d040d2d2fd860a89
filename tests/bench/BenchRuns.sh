#!/usr/bin/env bash
# Runs zindle-bench on two tiny files made afresh and checks that it ends well and that its
# table holds every row, for both sizes, and the summary of the goals; the terminal program's
# rows each with a time and a floor above nothing, and the memory of its grep.
set -uo pipefail
runner="$1" bench="$2" cache="$3"
rm -rf "$cache"
out="$("$runner" "$bench" --sizes 30,60 --reps 2 --command-reps 2 --timed-text 32768 --edit-text 131072 \
        --cache "Z:${cache//\//\\}" 2>&1)"
status=$?
fail() { echo "bench_runs: $1"; echo "$out"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
ls "$cache"/synthetic-o30-*.md "$cache"/synthetic-o60-*.md >/dev/null 2>&1 || fail "no cached files"
for row in "OpenFilePlugin+root, first open" "OpenFilePlugin+root, reopened" "category listing (" "object listing (" "GetFiles, 32 KB text" \
           "PutFiles, 32 KB text" "PutFiles against a plain copy" "peak memory, edit of 128 KB"; do
  n="$(grep -cF -- "  $row" <<<"$out")"
  [ "$n" -eq 2 ] || fail "row \"$row\" appears $n times, not once per size"
done
# A terminal row: the command's median and its floor's, both above nothing, and the ratio.
for row in "zindle tree" "zindle grep -l, no match" "zindle export" "zindle textconv" \
           "zindle diff of two MD files" "zindle import, 5 changed texts"; do
  lines="$(grep -F -- "  $row " <<<"$out")"
  [ "$(grep -c . <<<"$lines")" -eq 2 ] || fail "row \"$row\" not once per size"
  while IFS= read -r line; do
    figures="$(grep -oE '[0-9.]+ ms .*' <<<"$line")"
    read -r op unit1 spread1 floor unit2 spread2 ratio goal _ <<<"$figures"
    [ "$unit1" = ms ] && [ "$unit2" = ms ] || fail "row \"$row\" holds no times: $line"
    awk -v a="$op" -v b="$floor" -v r="$ratio" 'BEGIN { exit !(a > 0 && b > 0 && r > 0) }' ||
      fail "row \"$row\" has a time of nothing: $line"
    [ "$goal" = met ] || [ "$goal" = MISSED ] || fail "row \"$row\" judges no goal: $line"
  done <<<"$lines"
done
n="$(grep -cE "^  peak memory, zindle grep +[0-9.]+ MB over the [0-9.]+ MB of --version" <<<"$out")"
[ "$n" -eq 2 ] || fail "the memory of zindle grep is not shown once per size"
! grep -qE "^  peak memory, zindle grep .*no figure" <<<"$out" || fail "no peak taken of zindle grep"
! grep -q "status [0-9]*, not" <<<"$out" || fail "a command of zindle ended otherwise than it should"
grep -q "^30 objects: " <<<"$out" || fail "no heading for 30 objects"
grep -q "^60 objects: " <<<"$out" || fail "no heading for 60 objects"
grep -q "^growth from 30 to 60 objects" <<<"$out" || fail "no growth section"
grep -qE "^goals: [0-9]+ of [0-9]+ met" <<<"$out" || fail "no summary of the goals"
! grep -q "FAILED" <<<"$out" || fail "an operation failed"
exit 0
