#!/usr/bin/env bash
# The test command: installs what is missing, builds both, and runs every test under Wine: the
# 32-bit suite in build/ under 32-bit Wine, then the same suite in build64/ under 64-bit Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZINDLE_BUILD:-$root/build}"
build="${build%/}"
trees=("$build" "${build}64")

"$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"

# The suite runs in the users' own locale, where tools print translated text; the build made
# the locale where the machine lacks it. Then the fuzz stage, on whole runs only (it sets its own).
zindle_wine_env "$build"
zindle_wine_locale
if [ $# -eq 0 ]; then "$root/scripts/fuzz.sh"; fi

# A server per prefix kept alive for the whole run. Wine's own services start with the first
# program and outlive it; started here, they do not hold the output pipes of the tests open.
for tree in "${trees[@]}"; do
  zindle_wineserver_keep "$tree/wineprefix"
  "$tree/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
done
trap 'for tree in "${trees[@]}"; do zindle_wineserver_stop "$tree/wineprefix"; done' EXIT
# Under full load Wine now and then fails to start a test program at all: it ends at once,
# having printed nothing. Such a test is run again, twice at most; ctest's output shows each
# failed try, so a test that fails for a reason of its own still stands out, and still fails
# when it fails every time.
status=0
for tree in "${trees[@]}"; do
  rm -rf "$tree/figures"  # the reliability suites leave their figures here
  WINEPREFIX="$tree/wineprefix" ctest --test-dir "$tree" --output-on-failure -j"$(nproc)" \
    --repeat until-pass:3 "$@" || status=1
done
for tree in "${trees[@]}"; do
  "$root/scripts/figures.sh" "$tree/figures" "$([ "$tree" = "$build" ] || echo 64-bit)" || status=1
done
exit "$status"
