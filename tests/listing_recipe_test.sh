#!/bin/sh
# The awk recipe of bytesmith(1) that finds the line which made an offset,
# taken from the manual page as it stands, run on a real listing: scripts
# that rely on the listing's layout keep working.
# In a cross build BYTESMITH_EMULATOR holds the command that runs BYTESMITH.
# Usage: listing_recipe_test.sh BYTESMITH MAN_PAGE WORK_DIR
set -eu

program=$1
page=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The program between the quotes of the recipe, with the page's escapes
# turned back into the characters they stand for.
sed -n '/^bytesmith \\-\\-listing .*| awk/,/^END /p' "$page" |
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" |
    sed -e "1s/^[^']*'//" -e "\$s/'\$//" >recipe.awk
if [ ! -s recipe.awk ]; then
    echo "no awk recipe found in $page" >&2
    exit 1
fi

printf 'signature\tBM\nfile size\t\\#I 78\n\npixels\t\\#C 0xff 0 0 0 0xff 0 0 0 0xff\n' >header.bsm
printf 'tail\tXY\n\\#C 1 -\nend\n' >trailer.bsm
# Past 0xe0 bytes, where an offset such as 000000e3 also reads as the
# number 0e3, which is 0, and 00000100 as 100: 0x15 to 0xe2 in rows of
# eight, 0xe3 to 0xff, and 0x100.
{
    printf 'filler\t%206s\n' '' | tr ' ' x
    printf 'rest\t%29s\n' '' | tr ' ' y
    printf 'next\tz\n'
} >long.bsm
# shellcheck disable=SC2086 # the emulator's words are separate arguments
${BYTESMITH_EMULATOR:-} "$program" --listing header.bsm trailer.bsm long.bsm >listing 2>/dev/null

# Every awk at hand, gawk as POSIX has it: the recipe is for any awk.
awks=
for awk in awk mawk 'gawk --posix' original-awk 'busybox awk'; do
    if command -v "${awk%% *}" >/dev/null 2>&1; then
        awks="$awks${awks:+:}$awk"
    fi
done

fails=0
# offset, the line that made it
for case in 00000000:header.bsm:1 00000001:header.bsm:1 00000002:header.bsm:2 \
    00000006:header.bsm:4 0000000d:header.bsm:4 0000000e:header.bsm:4 \
    0000000f:trailer.bsm:1 00000011:trailer.bsm:2 00000012:trailer.bsm:3 \
    00000015:long.bsm:1 000000e0:long.bsm:1 000000e2:long.bsm:1 000000e3:long.bsm:2 \
    000000e8:long.bsm:2 000000ff:long.bsm:2 00000100:long.bsm:3; do
    want=${case%%:*}
    expected=${case#*:}
    saved_ifs=$IFS
    IFS=:
    for awk in $awks; do
        IFS=$saved_ifs
        # shellcheck disable=SC2086 # "gawk --posix" is a command and an option
        got=$($awk -v want="$want" -f recipe.awk listing)
        if [ "$got" != "$expected" ]; then
            echo "$awk, offset $want: the recipe gives '$got', not '$expected'" >&2
            fails=1
        fi
    done
    IFS=$saved_ifs
done
exit $fails
