#!/usr/bin/env bash
# The release zip: both plugin folders, the install text and the program, each the file its build
# made; and the program, unpacked, finds its plugin folder in the package's layout.
# Arguments: the 32-bit dist folder, the 64-bit dist folder, the version, the 32-bit Wine runner.
set -uo pipefail
dist="$1"
dist64="$2"
zip="$dist/Zindle-$3.zip"
run="$4"
[ -f "$zip" ] || { echo "FAILED: no $zip"; exit 1; }
plugin="UNZDLL.LIB ZIPDLL.LIB Zindle.dll ZindleEng.lng ZindleRus.lng"
expected="INSTALL.txt"
for arch in x64 x86; do
  for f in $plugin; do expected="$expected"$'\n'"$arch/Zindle/$f"; done
done
expected="$expected"$'\n'"zindle-host.exe"
actual="$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)"
if [ "$actual" != "$expected" ]; then
  echo "FAILED: the zip holds"
  echo "$actual"
  exit 1
fi
failures=0
same() {  # path in the zip, the file it must be
  if unzip -p "$zip" "$1" | cmp -s - "$2"; then echo "ok: $1"; else echo "FAILED: $1 differs from $2"; failures=1; fi
}
for f in $plugin; do
  same "x86/Zindle/$f" "$dist/Zindle/$f"
  same "x64/Zindle/$f" "$dist64/Zindle/$f"
done
same zindle-host.exe "$dist/zindle-host.exe"
unzip -tq "$zip" || failures=1

# The install text says which folder goes into which host, in Windows line ends.
install="$(unzip -p "$zip" INSTALL.txt)"
for line in 'x86\Zindle   for the 32-bit FAR' 'x64\Zindle   for the 64-bit FAR'; do
  if printf '%s' "$install" | grep -qF "$line"$'\r'; then echo "ok: INSTALL.txt: $line"; else echo "FAILED: INSTALL.txt lacks: $line"; failures=1; fi
done

# Unpacked as a user would, the program loads x86\Zindle and lists the sample as the build's does.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/package"
book="Z:${dist//\//\\}\\BOOK.MD"
"$run" "$work/package/zindle-host.exe" ls "$book" </dev/null >"$work/packaged.out" 2>"$work/packaged.err"
status=$?
"$run" "$dist/zindle-host.exe" ls "$book" </dev/null >"$work/built.out" 2>&1
if [ "$status" -eq 0 ] && [ -s "$work/packaged.out" ] && cmp -s "$work/packaged.out" "$work/built.out"; then
  echo "ok: the unpacked program lists the sample through x86\\Zindle"
else
  echo "FAILED: the unpacked program (status $status):"
  cat "$work/packaged.out" "$work/packaged.err"
  failures=1
fi
exit "$failures"
