#!/bin/sh
# Checks the golden classes of the editor cases against bytesmith itself:
# every line whose classes hold an invalid character (i) must make bytesmith
# report invalid input, every line with a lone minus (z) a translation
# error, and no other line either. Each line is translated on its own, since
# bytesmith stops at the first invalid input. In a cross build
# BYTESMITH_EMULATOR holds the command that runs BYTESMITH.
# Usage: check_cases.sh BYTESMITH CASES_DIR WORK_DIR
set -eu

program=$1
cases=$2
work=$3
mkdir -p "$work"

failures=0
fail() {
    echo "$*" >&2
    failures=$((failures + 1))
}

for case in "$cases"/*.bsm; do
    name=$(basename "$case" .bsm)
    golden=$cases/$name.classes
    # The class lines alone, without the notes.
    grep -v '^#' "$golden" >"$work/$name.classes"
    n=0
    exec 4<"$work/$name.classes"
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        IFS= read -r classes <&4 || { fail "$name.classes has no line $n"; break; }
        printf '%s' "$line" >"$work/line"
        status=0
        # shellcheck disable=SC2086 # the emulator's words are separate arguments
        ${BYTESMITH_EMULATOR:-} "$program" --strict "$work/line" >/dev/null 2>"$work/err" || status=$?
        case $classes in
        *i*) want="invalid input" ;;
        *z*) want="a translation error" ;;
        *) want="no error" ;;
        esac
        got="no error"
        if grep -q 'Invalid input on line 1$' "$work/err"; then
            got="invalid input"
            [ "$status" -eq 1 ] || fail "$name.bsm:$n: invalid input, but exit status $status"
        elif grep -q 'Error while translating number on line 1$' "$work/err"; then
            got="a translation error"
        fi
        [ "$got" = "$want" ] ||
            fail "$name.bsm:$n: the classes say $want, bytesmith gives $got: $(cat "$work/err")"
    done <"$case"
    IFS= read -r _ <&4 && fail "$name.classes has more lines than $name.bsm"
    exec 4<&-
done

if [ "$failures" -gt 0 ]; then
    echo "$failures lines disagree with bytesmith" >&2
    exit 1
fi
echo "the golden classes agree with bytesmith on every line"
