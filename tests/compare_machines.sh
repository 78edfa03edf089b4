#!/usr/bin/env bash
# Runs the same random description files through builds for different
# machines and fails unless every one gives the same bytes, messages and
# exit status, with the format's additions and without them (--strict);
# bytesmith-dump likewise on the same files. Descriptions that use the
# additions are compared too. On the first build, a description that
# translates under --strict must give the same bytes, status and messages
# without it, but for the places that follow the messages.
#
# Usage: compare_machines.sh SEED BUILD_DIR[=EMULATOR...] ...
#   e.g. compare_machines.sh 42 build/test "build/s390x=qemu-s390x -L /usr/s390x-linux-gnu"
# The first build is the reference.
set -euo pipefail

seed=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/random_descriptions.py" "$work/in" 60 "$seed"
python3 "$(dirname "$0")/random_descriptions.py" --additions "$work/in-additions" 30 "$seed"

# Translates every file with one build into $work/out/N/.
run_build() { # N BUILD_DIR EMULATOR
    local out=$work/out/$1 dir=$2 emulator=$3 f name status
    mkdir -p "$out"
    for f in "$work"/in/*.txt "$work"/in-additions/*.txt; do
        name=$(basename "$(dirname "$f")")-$(basename "$f" .txt)
        translate "$dir" "$emulator" "$f" "$out/$name" ""
        translate "$dir" "$emulator" "$f" "$out/$name.strict" --strict
        # shellcheck disable=SC2086 # the emulator's words are separate arguments
        $emulator "$dir/bytesmith-dump" "$f" >"$out/$name.dump"
    done
}

# Translates one file into OUT.bin, OUT.err and OUT.status.
translate() { # BUILD_DIR EMULATOR FILE OUT [OPTION]
    local status=0
    # shellcheck disable=SC2086 # the emulator's words are separate arguments
    $2 "$1/bytesmith" $5 "$3" >"$4.bin" 2>"$4.err" || status=$?
    echo "$status" >"$4.status"
    # Messages name the program, and places the file, by the paths they
    # were given.
    sed -i -e "s|$1/bytesmith|bytesmith|g" -e "s|$3:|FILE:|g" "$4.err"
}

builds=("$@")
n=0
for build in "${builds[@]}"; do
    dir=${build%%=*}
    emulator=""
    [ "$dir" != "$build" ] && emulator=${build#*=}
    run_build "$n" "$dir" "$emulator"
    n=$((n + 1))
done

failed=0
# Without the additions a description means what it meant: where --strict
# translates to the end, the default run agrees but for the places.
for strict in "$work"/out/0/in-*.strict.status; do
    base=${strict%.strict.status}
    [ "$(cat "$strict")" = 0 ] || continue
    if ! cmp -s "$base.strict.bin" "$base.bin" || ! cmp -s "$strict" "$base.status" ||
        ! diff -q <(grep -v '^FILE:[0-9]*:[0-9]*: ' "$base.err") "$base.strict.err" >/dev/null; then
        echo "$(basename "$base"): --strict and the default disagree (seed $seed)" >&2
        failed=1
    fi
done
for ((i = 1; i < n; i++)); do
    if ! diff -r -q "$work/out/0" "$work/out/$i" >"$work/diff"; then
        head -n 20 "$work/diff" >&2
        echo "build ${builds[i]} differs from ${builds[0]} (seed $seed)" >&2
        failed=1
    fi
done
files=$(ls "$work"/in "$work"/in-additions | grep -c txt)
statuses=$(cat "$work"/out/0/*.status | sort | uniq -c | tr -s ' \n' ' ')
echo "compared $files random descriptions on $n builds (seed $seed): exit statuses$statuses"
exit "$failed"
