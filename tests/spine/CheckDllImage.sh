#!/bin/sh
# Checks a DLL as the host and Windows see it: an image of the build's format (pei-i386, PE32 for
# the 32-bit build; pei-x86-64, PE32+ for the 64-bit one) that imports only Windows system DLLs
# and exports exactly the given entry points under plain names.
# Usage: CheckDllImage.sh OBJDUMP FORMAT DLL EXPORT...
set -eu
objdump="$1"
format="$2"
dll="$3"
shift 3
dump="$(LC_ALL=C "$objdump" -p "$dll")"
fail=0

say() { echo "$dll: $*" >&2; fail=1; }

case "$format" in
  pei-i386) magic="010b[[:space:]]+\(PE32\)" ;;
  pei-x86-64) magic="020b[[:space:]]+\(PE32\+\)" ;;
  *) echo "unknown format $format" >&2; exit 2 ;;
esac
echo "$dump" | grep -q "file format $format\$" || say "not a $format image"
echo "$dump" | grep -Eq "^Magic[[:space:]]+$magic" || say "not of the optional header kind of $format"
echo "$dump" | sed -n '/^Characteristics/,/^$/p' | grep -qx "[[:space:]]*DLL" || say "not marked as a DLL"

# Shipped with every Windows; anything else (the compiler's runtime DLLs above all) is a fault.
system="kernel32.dll user32.dll advapi32.dll ole32.dll oleaut32.dll msvcrt.dll shell32.dll gdi32.dll"
imports="$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')"
[ -n "$imports" ] || say "no import table found"
for d in $imports; do
  case " $system " in
    *" $d "*) ;;
    *) say "imports $d, which is not a Windows system DLL" ;;
  esac
done

expected="$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
exports="$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
[ "$exports" = "$expected" ] || say "exports [$exports], expected [$expected]"

exit $fail
