#!/bin/sh
# Checks one file built from examples/ with a tool that knows its format.
# Usage: examples_test.sh FILE NAME [EXPECTED...]
# EXPECTED, when given, replaces what the example as committed holds, for
# a file built from an edited copy of its description: the text of
# hello.gz, the exit status of exit42.elf.
# Exits 77 (skipped) when the checking tool is not installed, or fails
# where BYTESMITH_REQUIRE_ALL_TESTS is set.
set -eu

out=$1
name=$2
shift 2
here=$(dirname "$0")
. "$here/editors/need.sh"

fail() {
    echo "$name: $*" >&2
    exit 1
}

# Checks that the output of a command holds the expected text.
expect() {
    what=$1
    shift
    got=$("$@") || fail "$* failed"
    case $got in
    *"$what"*) ;;
    *) fail "expected '$what' from $*, got: $got" ;;
    esac
}

[ -f "$out" ] || fail "$out was not built"

case $name in
image.bmp)
    need file
    expect 'PC bitmap, Windows 3.x format, 3 x 2 x 24' file -b "$out"
    ;;
tone.wav)
    need file soxi sox
    expect 'WAVE audio, Microsoft PCM, 16 bit, mono 8000 Hz' file -b "$out"
    expect 8000 soxi -r "$out"
    expect 400 soxi -s "$out"
    # A 1000 Hz tone: the rough frequency that sox measures lies near it.
    freq=$(sox "$out" -n stat 2>&1 | sed -n 's/^Rough *frequency: *//p')
    [ -n "$freq" ] && [ "$freq" -gt 900 ] && [ "$freq" -lt 1100 ] ||
        fail "rough frequency '$freq' is not near 1000 Hz"
    ;;
hello.gz)
    need gzip
    [ $# -gt 0 ] || set -- 'Hello from bytesmith!'
    gzip -t "$out" || fail "gzip -t rejects the member"
    text=$(gzip -dc "$out")
    [ "$text" = "$1" ] || fail "decompresses to '$text', not '$1'"
    expect /hello.txt gzip -lN "$out"
    ;;
exit42.elf)
    need file
    [ "$(uname -m)" = x86_64 ] && [ "$(uname -s)" = Linux ] || {
        echo "$name: skipped, this is not an x86-64 Linux machine" >&2
        exit 77
    }
    [ $# -gt 0 ] || set -- 42
    expect 'ELF 64-bit LSB executable, x86-64' file -b "$out"
    chmod +x "$out"
    status=0
    "$out" || status=$?
    [ "$status" -eq "$1" ] || fail "exits with status $status, not $1"
    ;;
*)
    fail "no check for this example"
    ;;
esac
