#!/usr/bin/env bash
# The benchmark: installs and builds what is missing, then runs zindle-bench under Wine with the
# build's own prefix. Arguments go to the program (e.g. --sizes 500 --reps 5). The synthetic MD
# files are made once and kept in build/bench/cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZINDLE_BUILD:-$root/build}"

"$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"

zindle_wine_env "$build"
export WINEPREFIX="$build/wineprefix"
zindle_wineserver_keep "$WINEPREFIX"
"$build/wine-run.sh" "$build/bench/zindle-bench.exe" "$@"
