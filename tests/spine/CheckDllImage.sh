#!/bin/sh
# Checks the plugin DLL as the host and Windows see it: a PE32 i386 DLL that imports only
# Windows system DLLs and exports exactly the host's twelve entry points under plain names.
# Usage: CheckDllImage.sh OBJDUMP DLL
set -eu
objdump="$1"
dll="$2"
dump="$("$objdump" -p "$dll")"
fail=0

say() { echo "$dll: $*" >&2; fail=1; }

echo "$dump" | grep -q "file format pei-i386" || say "not a pei-i386 image"
echo "$dump" | grep -Eq "^Magic[[:space:]]+010b[[:space:]]+\(PE32\)" || say "not PE32"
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

expected="ClosePlugin Configure ExitFAR FreeFindData GetFiles GetFindData GetOpenPluginInfo GetPluginInfo OpenFilePlugin PutFiles SetDirectory SetStartupInfo"
exports="$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ' | sed 's/ $//')"
[ "$exports" = "$expected" ] || say "exports [$exports], expected [$expected]"

exit $fail
