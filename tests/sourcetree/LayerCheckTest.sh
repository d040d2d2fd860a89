#!/usr/bin/env bash
# The layer check over a small tree of its own: it passes while every include runs down the
# order its README writes, and names each include that runs up, sideways or out of the order.
# Usage: LayerCheckTest.sh CHECK_SCRIPT
set -uo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$tree/top" "$tree/mid" "$tree/side" "$tree/low/inner" "$tree/other" "$tree/tests"
cat >"$tree/README.md" <<'README'
# A tree

## Source tree

```layers
top
mid side
low
```

## After
```layers
low
top
```
README
printf '#include "mid/B.h"\n#include "side/S.h"\n#include "low/C.h"\n#include <windows.h>\n' >"$tree/top/A.cpp"
printf '#include "low/C.h"\n#include "mid/B2.h"\n#include <sys/stat.h>\n' >"$tree/mid/B.h"
printf '#include "low/inner/D.h"\n#include "Local.h"\n' >"$tree/low/C.h"
printf '#include "top/A.h"\n' >"$tree/tests/T.cpp"      # tests may include anything
printf '#include "top/A.h"\n' >"$tree/low/notes.txt"    # not a source file

# run NAME STATUS [TEXT...]: the check's status must be STATUS and its output hold each TEXT.
run() {
    local name="$1" want="$2" out status
    shift 2
    out="$(python3 "$check" "$tree" 2>&1)"
    status=$?
    [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want; output: $out"
    for text in "$@"; do
        grep -qF -- "$text" <<<"$out" || fail "$name: output does not name '$text': $out"
    done
}

run "includes down the order" 0 "none against the layer order"

printf '#include "top/A.h"\n' >"$tree/low/inner/Up.cpp"
run "an include into a layer above" 1 'low/inner/Up.cpp:1: includes "top/A.h": top/ is above low/'
rm "$tree/low/inner/Up.cpp"

printf '#pragma once\n  #  include "side/S.h"\n' >"$tree/mid/Beside.h"
run "an include into a folder of the same layer" 1 'mid/Beside.h:2: includes "side/S.h": side/ is beside mid/'
rm "$tree/mid/Beside.h"

printf '#include "other/X.h"\n#include "tests/T.h"\n' >"$tree/mid/Out.cpp"
run "includes into folders the order does not name" 1 \
    'mid/Out.cpp:1: includes "other/X.h": other/ is not in the layer order' \
    'mid/Out.cpp:2: includes "tests/T.h": tests/ is not in the layer order'
rm "$tree/mid/Out.cpp"

printf '#include "mid/B.h"\n' >"$tree/low/One.cpp"
printf '#include <top/A.h>\n' >"$tree/low/Two.rc.in"
run "every back edge named" 1 'low/One.cpp:1: includes "mid/B.h"' 'low/Two.rc.in:1: includes "top/A.h"' \
    "2 include(s) against the layer order"
rm "$tree/low/One.cpp" "$tree/low/Two.rc.in"
run "back edges removed" 0

# An order that cannot be checked is not taken for one that holds.
cp "$tree/README.md" "$tree/README.good"
sed -i 's/^mid side$/mid side gone/' "$tree/README.md"
run "an order naming a folder the tree lacks" 2 "gone/, which the tree does not hold"
cp "$tree/README.good" "$tree/README.md"
sed -i 's/^low$/low mid/' "$tree/README.md"
run "an order naming a folder twice" 2 "names mid/ twice"
# The order of another section is not the tree's.
awk '!done && /^```layers$/ { skip = 1; next } skip { if (/^```$/) { skip = 0; done = 1 } next } { print }' \
    "$tree/README.good" >"$tree/README.md"
grep -q '^```layers$' "$tree/README.md" || fail "the fixture lost its second order"
run "a README without the order in its section" 2 "no block fenced as"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
