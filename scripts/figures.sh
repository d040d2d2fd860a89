#!/usr/bin/env bash
# Prints the reliability suites' figures, one line per suite, from the files their tests leave
# in the folder given (each "<suite> <numbers...>"), with the build's label when one is given;
# fails when a count that must be 0 is not.
dir="${1:?figures folder}"
label="${2:+ ($2)}"
[ -d "$dir" ] || exit 0
cat "$dir"/*.txt 2>/dev/null | awk -v label="$label" '
  { for (i = 2; i <= NF; ++i) sum[$1, i] += $i; seen[$1] = 1 }
  END {
    bad = 0
    if (seen["corrupt"]) {
      printf "corrupt: %d files, %d crashes, %d hangs, %d changed%s\n", sum["corrupt",2], sum["corrupt",3], sum["corrupt",4], sum["corrupt",5], label
      if (sum["corrupt",6]) printf "corrupt: %d files with other faults%s\n", sum["corrupt",6], label
      bad += sum["corrupt",3] + sum["corrupt",4] + sum["corrupt",5] + sum["corrupt",6]
    }
    if (seen["faults"]) {
      printf "faults: %d cases, %d lost%s\n", sum["faults",2], sum["faults",3], label
      bad += sum["faults",3]
    }
    if (seen["soak"]) {
      printf "soak: %d saves, %d lost, %d damaged%s\n", sum["soak",2], sum["soak",3], sum["soak",4], label
      bad += sum["soak",3] + sum["soak",4]
    }
    if (seen["crashes"]) {
      printf "crashes: %d kills, %d old, %d new, %d damaged%s\n", sum["crashes",2], sum["crashes",3], sum["crashes",4], sum["crashes",5], label
      bad += sum["crashes",5]
    }
    if (seen["races"]) {
      printf "races: %d rounds, %d partial answers, %d wrong reasons%s\n", sum["races",2], sum["races",3], sum["races",4], label
      bad += sum["races",3] + sum["races",4]
    }
    exit bad > 0
  }'
