#!/usr/bin/env bash
# The release zip: exactly the plugin folder and the program, each the file the build made.
# Arguments: the dist folder, the version.
set -uo pipefail
dist="$1"
zip="$dist/Zindle-$2-win32.zip"
[ -f "$zip" ] || { echo "FAILED: no $zip"; exit 1; }
expected="Zindle/INSTALL.txt
Zindle/UNZDLL.LIB
Zindle/ZIPDLL.LIB
Zindle/Zindle.dll
Zindle/ZindleEng.lng
Zindle/ZindleRus.lng
zindle-host.exe"
actual="$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)"
if [ "$actual" != "$expected" ]; then
  echo "FAILED: the zip holds"
  echo "$actual"
  exit 1
fi
failures=0
for f in $expected; do
  if unzip -p "$zip" "$f" | cmp -s - "$dist/$f"; then echo "ok: $f"; else echo "FAILED: $f differs"; failures=1; fi
done
unzip -tq "$zip" || failures=1
exit "$failures"
