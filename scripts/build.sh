#!/usr/bin/env bash
# Configures and builds the plugin, its libraries, the host and the tests twice: 32-bit into
# build/ and 64-bit into build64/, which the 32-bit build makes beside itself. Each build has a
# Wine prefix of its own kind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZINDLE_BUILD:-$root/build}"
build="${build%/}"
build64="${build}64"

"$root/scripts/setup.sh"
source "$root/scripts/wine-env.sh"

# A prefix made once; one of the other kind (made before the builds said which) is made anew.
zindle_wine_env "$build"
zindle_wine_locale
make_prefix() {  # folder, win32 or win64
  local prefix="$1" arch="$2"
  if [ -f "$prefix/system.reg" ] && ! grep -qx "#arch=$arch" "$prefix/system.reg"; then rm -rf "$prefix"; fi
  zindle_make_prefix "$prefix" "$arch"
}
make_prefix "$build/wineprefix" win32 &
make_prefix "$build64/wineprefix" win64 &

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DZINDLE_X64_BUILD_DIR="$build64" >/dev/null
fi
wait
cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null
