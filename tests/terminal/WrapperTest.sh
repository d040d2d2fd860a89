#!/usr/bin/env bash
# ./zindle from a Unix shell: Unix paths (relative, with Cyrillic), text through a pipe,
# edit with a Unix editor, and the program's exit status and reason passed on.
# Arguments: the wrapper, the build folder.
set -uo pipefail
wrapper="$1"
export ZINDLE_BUILD="$2" ZINDLE_WINEPREFIX="$2/wineprefix"
# A caller's locale that only the build has compiled: found there, bash says nothing about it.
[ -d "$2/locale" ] && export LOCPATH="$2/locale"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
check() {  # description, then a command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

mkdir "папка"
"$wrapper" sample "папка/Книга.MD" >out 2>err
check "sample writes the file at a relative Unix path" test -s "папка/Книга.MD"
check "sample names the file it wrote" grep -q "Книга.MD" out

path="Документы/РасходнаяНакладная/Описание"
"$wrapper" ls "$work/папка/Книга.MD" "Документы/РасходнаяНакладная" >out 2>err
check "ls with an absolute path lists the object" grep -q "^ *[0-9]*  Описание$" out

printf 'Новое описание\r\n' | "$wrapper" put "папка/Книга.MD" "$path" >out 2>err
check "put reads standard input" grep -qx "stored: $path" out
"$wrapper" cat "папка/Книга.MD" "$path" >out 2>err
check "cat shows the stored text in UTF-8" cmp -s out <(printf 'Новое описание\r\n')

EDITOR="sed -i s/Новое/Правленое/" "$wrapper" edit "папка/Книга.MD" "$path" >out 2>err
check "edit runs a Unix editor and stores its change" grep -qx "stored: $path" out
"$wrapper" cat "папка/Книга.MD" "$path" >out 2>err
check "the edit reads back" cmp -s out <(printf 'Правленое описание\r\n')

EDITOR=false "$wrapper" edit "папка/Книга.MD" "$path" >out 2>err
status=$?
check "a failing editor gives status 1" test "$status" -eq 1
check "and a one-line reason" test "$(wc -l <err)" -eq 1

"$wrapper" export "папка/Книга.MD" "тексты" >out 2>err
check "export writes below a relative Unix folder" test -s "тексты/Документы/РасходнаяНакладная/Описание.txt"

"$wrapper" cat "папка/Нет.MD" "$path" >out 2>err
status=$?
check "a missing file gives status 1" test "$status" -eq 1
check "with the reason on standard error" grep -q "^zindle: no such file: $work/папка/Нет.MD$" err

[ "$failures" -eq 0 ]
