#!/bin/sh
# Runs the examples of bytesmith(5) that say which bytes they write, as a
# reader pastes them from the page, and checks the bytes: the example
# after each PHRASE, between .EX and .EE, with the page's escapes for a
# TAB, a backslash and a minus sign turned back into those characters.
# In a cross build BYTESMITH_EMULATOR holds the command that runs BYTESMITH.
# Usage: man_examples_test.sh BYTESMITH PAGE WORK_DIR [PHRASE HEX]...
set -eu
program=$1
page=$2
work=$3
shift 3
mkdir -p "$work"
tab=$(printf '\t')
fails=0
while [ "$#" -ge 2 ]; do
    phrase=$1
    want=$2
    shift 2
    awk -v phrase="$phrase" '
        index($0, phrase) == 1 { found = 1; next }
        found && /^\.EX/ { inside = 1; next }
        inside && /^\.EE/ { exit }
        inside { print }
    ' "$page" | sed -e "s/\\\\(<>/$tab/g" -e 's/\\-/-/g' -e 's/\\e/\\/g' >"$work/example.bsm"
    if [ ! -s "$work/example.bsm" ]; then
        echo "no example after '$phrase' in $page" >&2
        fails=1
        continue
    fi
    # shellcheck disable=SC2086 # the emulator's words are separate arguments
    got=$(${BYTESMITH_EMULATOR:-} "$program" "$work/example.bsm" | od -An -v -tx1 | tr -s ' \n' '  ' |
        sed 's/^ //; s/ $//')
    if [ "$got" != "$want" ]; then
        echo "the example after '$phrase' writes: $got" >&2
        echo "the page says:                        $want" >&2
        fails=1
    fi
done
exit $fails
