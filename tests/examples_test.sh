#!/bin/sh
# Checks one file built from examples/ with tools that know its format.
# Usage: examples_test.sh FILE NAME [EXPECTED...]
# EXPECTED, when given, replaces what the example as committed holds, for
# a file built from an edited copy of its description: the scanlines of
# image.png, NAME=CONTENT for each file of two_files.zip, the QNAME of
# query.dns, the echo data of ping.ipv4, the text of hello.gz, the exit
# status of exit42.elf (see check_formats.py for their notation).
# Exits 77 (skipped) when a checking tool is not installed, or fails where
# BYTESMITH_REQUIRE_ALL_TESTS is set.
set -eu

out=$1
name=$2
shift 2
here=$(dirname "$0")
. "$here/editors/need.sh"

# Debian's interpreter, whose modules Debian packages as python3-*; one
# earlier on the PATH may lack them.
python=/usr/bin/python3

fail() {
    echo "$name: $*" >&2
    exit 1
}

# Returns when Debian's python3 can import every module.
need_python() {
    [ -x "$python" ] || missing "$python"
    for module in "$@"; do
        "$python" -c "import $module" 2>/dev/null || missing "the Python module $module"
    done
}

# check_format FORMAT EXPECTED...: checks the file with check_formats.py.
check_format() {
    format=$1
    shift
    "$python" "$here/check_formats.py" "$format" "$out" "$@" ||
        fail "check_formats.py $format rejects it"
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
image.png)
    need pngcheck
    need_python zlib
    [ $# -gt 0 ] || set -- 00ff000000ff000000ffffffff 00000000404040c0c0c0ffffff
    expect "OK: $out" pngcheck "$out"
    check_format png "$@"
    ;;
two_files.zip)
    need unzip
    need_python zipfile zlib
    [ $# -gt 0 ] || set -- 'hello.txt=Hello from bytesmith!\n' \
        'data/bytes.bin=\x00\x01\x02\x03\xde\xad\xbe\xef\xff\xff\xff\xff'
    expect 'No errors detected' unzip -t "$out"
    check_format zip "$@"
    ;;
query.dns)
    need_python dns.message
    [ $# -gt 0 ] || set -- example.org.
    check_format dns "$@"
    ;;
ping.ipv4)
    need_python struct
    [ $# -gt 0 ] || set -- 'bytesmith ping\n'
    check_format icmp "$@"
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
