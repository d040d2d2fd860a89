#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZINDLE_BUILD:-$root/build}"

"$root/scripts/build.sh"

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ru_RU.UTF-8
wineserver -p 2>/dev/null || true  # already running is fine
# Wine's own services start with the first program and outlive it; started here, they do not
# hold the output pipes of the tests open.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
