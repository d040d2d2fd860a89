#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine; quiet and quick when all is there.
set -euo pipefail

# Both builds: the 32-bit and 64-bit cross compilers (mingw's zlib holds both), and Wine of
# both kinds (wine64 runs the 64-bit build in a 64-bit prefix).
packages=(locales g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine32:i386 wine64
          googletest cmake make python3-olefile zip unzip
          clang libfuzzer-14-dev zlib1g-dev)  # the native fuzz tree

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
