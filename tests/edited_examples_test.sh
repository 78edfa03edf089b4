#!/bin/sh
# Edits the data of examples whose lengths, offsets and checksums are
# computed, builds each edited copy, and checks it with the tools of its
# format: what was computed from the data follows it.
# In a cross build BYTESMITH_EMULATOR holds the command that runs BYTESMITH.
# Usage: edited_examples_test.sh BYTESMITH EXAMPLES_DIR WORK_DIR
# Exits 77 (skipped) when a case was skipped and none failed.
set -eu

program=$1
examples=$2
work=$3
here=$(dirname "$0")
rm -rf "$work"
mkdir -p "$work"

failed=0
skipped=0

# Builds DESCRIPTION into OUT; fails on any message.
build() {
    # shellcheck disable=SC2086 # the emulator's words are separate arguments
    ${BYTESMITH_EMULATOR:-} "$program" -o "$2" "$1" 2>"$2.err" && [ ! -s "$2.err" ] || {
        echo "bytesmith failed on $1:" >&2
        cat "$2.err" >&2
        return 1
    }
}

# edit NAME SED_SCRIPT EXPECTED...: builds examples/NAME.bsm as it is and
# edited by SED_SCRIPT, and checks the edited file with examples_test.sh
# against EXPECTED.
edit() {
    name=$1
    script=$2
    shift 2
    copy=$work/$name
    sed "$script" "$examples/$name.bsm" >"$copy.bsm"
    if cmp -s "$examples/$name.bsm" "$copy.bsm"; then
        echo "$name: the edit '$script' changes nothing" >&2
        failed=1
        return
    fi
    build "$examples/$name.bsm" "$copy.before" && build "$copy.bsm" "$copy" || {
        failed=1
        return
    }
    if cmp -s "$copy.before" "$copy"; then
        echo "$name: the edit '$script' leaves the bytes as they were" >&2
        failed=1
        return
    fi
    status=0
    sh "$here/examples_test.sh" "$copy" "$name" "$@" || status=$?
    case $status in
    0) echo "$name: edited and checked" ;;
    77) skipped=1 ;;
    *) failed=1 ;;
    esac
}

# A pixel changed and a third row: the chunk length, LEN and NLEN, the
# Adler-32 and the chunk's CRC-32 change.
edit image.png '
/^height/s/2$/3/
/^top row/s/0xff 0 0  0 0xff 0/0x12 0x34 0x56  0 0xff 0/
/^\t\\#scanlines_end:$/i\
third row: filter none, grey\t\\#C 0 0x80*12
' 0012345600ff000000ffffffff 00000000404040c0c0c0ffffff 00808080808080808080808080

# Longer text: LEN, NLEN, CRC-32 and ISIZE.
edit hello.gz 's/^data\tHello from bytesmith!/data\tHello again, from an edited copy!/' \
    'Hello again, from an edited copy!'

# A shorter first file under a longer name: its sizes, CRC-32 and name
# lengths, the offset of the second local header, the size and offset of
# the central directory.
edit two_files.zip '
s/^file name\thello\.txt$/file name\tgreetings.txt/
s/^data\tHello from bytesmith!\\n$/data\tHi!/
' 'greetings.txt=Hi!' 'data/bytes.bin=\x00\x01\x02\x03\xde\xad\xbe\xef\xff\xff\xff\xff'

# Labels of other lengths.
edit query.dns '
s/^label\texample$/label\tbytesmith-test/
s/^label\torg$/label\tnet/
' bytesmith-test.net.

# Echo data of even length: the total length and both checksums.
edit ping.ipv4 's/^data\t.*/data\tan even number of bytes!/' 'an even number of bytes!'

# Traps between the program header and the code: the entry point and the
# sizes of the segment move with the code.
edit exit42.elf '/^\t\\#phdr_end: code:$/c\
\t\\#phdr_end:\
traps, never reached\t\\#C 0xcc*4\
\t\\#code:
' 42

[ "$failed" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
