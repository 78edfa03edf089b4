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
# shellcheck disable=SC2086 # the emulator's words are separate arguments
${BYTESMITH_EMULATOR:-} "$program" --listing header.bsm trailer.bsm >listing 2>/dev/null

fails=0
# offset, the line that made it
for case in 00000000:header.bsm:1 00000001:header.bsm:1 00000002:header.bsm:2 \
    00000006:header.bsm:4 0000000d:header.bsm:4 0000000e:header.bsm:4 \
    0000000f:trailer.bsm:1 00000011:trailer.bsm:2 00000012:trailer.bsm:3; do
    want=${case%%:*}
    expected=${case#*:}
    got=$(awk -v want="$want" -f recipe.awk listing)
    if [ "$got" != "$expected" ]; then
        echo "offset $want: the recipe gives '$got', not '$expected'" >&2
        fails=1
    fi
done
exit $fails
