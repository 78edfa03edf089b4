#!/bin/sh
# Checks the completions of bytesmith and bytesmith-dump in one shell, on a
# table of command lines, in a folder that holds a description, another
# file and a folder, and in one that holds another file alone. The options
# expected are those that the programs' --help gives.
# In a cross build BYTESMITH_EMULATOR holds the command that runs the
# programs.
# Usage: completion_test.sh bash|zsh|fish COMPLETIONS_DIR BYTESMITH BYTESMITH_DUMP WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../editors/need.sh"

shell=$1
completions=$(cd "$2" && pwd)
work=$5
need "$shell"
[ "$shell" != bash ] || [ -f /usr/share/bash-completion/bash_completion ] ||
    missing bash-completion

rm -rf "$work"
mkdir -p "$work/bin" "$work/mixed/sub" "$work/other"
touch "$work/mixed/fixture.bsm" "$work/mixed/fixture.bin" "$work/other/only.bin"
# fish loads the completions of commands that it finds on the PATH.
for program in "$3" "$4"; do
    printf '#!/bin/sh\nexec %s %s "$@"\n' "${BYTESMITH_EMULATOR:-}" "$program" \
        >"$work/bin/$(basename "$program")"
    chmod +x "$work/bin/$(basename "$program")"
done
PATH=$work/bin:$PATH

# The options of a program's --help: -o, --output and so on.
help_options() {
    "$1" --help | awk '/^ +-/ {
        for (i = 1; i <= NF && $i ~ /^-/; i++) { sub(/[,=].*/, "", $i); print $i }
    }'
}
options_bytesmith=$(help_options bytesmith)
options_dump=$(help_options bytesmith-dump)

# The candidates for LINE in FOLDER, one per line, as words: without the
# "--option=" before a file name, the "=" after an option or the "/" after
# a folder. POSIXLY_CORRECT is in the shell's environment when $posix is
# set.
posix=
candidates() {
    (
        cd "$work/$2"
        unset POSIXLY_CORRECT
        [ -z "$posix" ] || export POSIXLY_CORRECT=1
        case $shell in
        bash) bash --norc --noprofile "$here/complete.bash" "$completions/bash/bytesmith" "$1" ;;
        zsh) zsh -f "$here/complete.zsh" "$completions/zsh" "$1" ;;
        fish) fish --no-config "$here/complete.fish" "$completions/fish" "$1" ;;
        esac
    ) | sed 's/^--[a-z-]*=\(.\)/\1/; s/[=/]$//'
}

failures=0
fail() {
    echo "$shell: '$line' in $folder${posix:+ with POSIXLY_CORRECT}: $*" >&2
    echo "  candidates: $(echo "$got" | tr '\n' ' ')" >&2
    failures=$((failures + 1))
}

# Position of a word among the candidates, 0 when it is not there.
position() {
    echo "$got" | grep -nxF -- "$1" | cut -d: -f1 | head -n 1 | grep . || echo 0
}

# Checks what completing LINE in FOLDER offers:
#   has WORD...        every WORD
#   no-options         no option
#   descriptions-first fixture.bsm and sub, and fixture.bin after them or not
check() {
    line=$1
    folder=$2
    what=$3
    shift 3
    got=$(candidates "$line" "$folder")
    case $what in
    has)
        for word; do
            [ "$(position "$word")" -gt 0 ] || fail "no $word"
        done
        ;;
    no-options)
        ! echo "$got" | grep -q '^-' || fail "options after the options ended"
        ;;
    descriptions-first)
        bsm=$(position fixture.bsm)
        sub=$(position sub)
        bin=$(position fixture.bin)
        if [ "$bsm" -eq 0 ] || [ "$sub" -eq 0 ]; then
            fail "no description or no folder"
        fi
        [ "$bin" -eq 0 ] || { [ "$bin" -gt "$bsm" ] && [ "$bin" -gt "$sub" ]; } ||
            fail "another file before the description or the folder"
        ;;
    esac
}

files="fixture.bsm fixture.bin sub"
# shellcheck disable=SC2046,SC2086 # the lists are words
{
    check 'bytesmith --' mixed has $(echo "$options_bytesmith" | grep -- '^--')
    check 'bytesmith -' mixed has $(echo "$options_bytesmith" | grep -v -- '^--')
    check 'bytesmith -o ' mixed has $files
    check 'bytesmith --output ' mixed has $files
    check 'bytesmith --output=' mixed has $files
    check 'bytesmith --compare=' mixed has $files
    check 'bytesmith --compare ' mixed has $files
    check 'bytesmith -o out.bin -' mixed has --listing --compare --help
    check 'bytesmith ' mixed descriptions-first
    check 'bytesmith -o out.bin ' mixed descriptions-first
    check 'bytesmith ' other has only.bin
    check 'bytesmith fixture.bsm -' mixed has --listing --compare --help
    check 'bytesmith - -' mixed has --listing --compare --help
    check 'bytesmith fixture.bsm -o ' mixed has $files
    check 'bytesmith fixture.bsm -o out.bin ' mixed descriptions-first
    check 'bytesmith -- -' mixed no-options
    check 'bytesmith fixture.bsm -- -' mixed no-options
    check 'bytesmith-dump --' mixed has $(echo "$options_dump" | grep -- '^--')
    check 'bytesmith-dump -' mixed has $(echo "$options_dump" | grep -v -- '^--')
    check 'bytesmith-dump -lo ' mixed has $files
    check 'bytesmith-dump --output=' mixed has $files
    check 'bytesmith-dump -l -' mixed has --output --help
    check 'bytesmith-dump ' mixed has $files
    check 'bytesmith-dump fixture.bin -' mixed has --lines --output --help
    # With POSIXLY_CORRECT, the first operand ends the options.
    posix=1
    check 'bytesmith -o out.bin -' mixed has --listing --compare --help
    check 'bytesmith fixture.bsm -' mixed no-options
    check 'bytesmith - -' mixed no-options
    check 'bytesmith-dump fixture.bin -' mixed no-options
    posix=
}

if [ "$failures" -gt 0 ]; then
    echo "$shell: $failures command lines complete wrongly" >&2
    exit 1
fi
echo "$shell completes both programs as expected"
