#!/bin/sh
# Runs vim_places.vim in Vim or Neovim, headless, with the project's Vim
# files first on the runtime path: bytesmith's messages about a description
# given as sub/bad.bsm and as bad.bsm must take the editor to their places.
# Usage: vim_places_test.sh vim|nvim BYTESMITH VIM_FILES_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/need.sh"

editor=$1
program=$2
runtime=$3
work=$4
need "$editor"
rm -rf "$work"
mkdir -p "$work/sub"
# A translation error on line 2, and invalid input on line 3, each after a
# label and its TAB.
printf 'magic\tGIF89a\nheader\t\\#S 1 -x 2\nsize\t\\#C 1 2 3 X 4\n' >"$work/sub/bad.bsm"
cp "$work/sub/bad.bsm" "$work/bad.bsm"
for file in sub/bad.bsm bad.bsm; do
    (cd "$work" && "$program" -o /dev/null "$file" 2>"${file%.bsm}.err") && {
        echo "bytesmith found nothing wrong in $file" >&2
        exit 1
    }
done
report=$work/report
rm -f "$report"

# :make finds bytesmith on the PATH.
bin=$work/bin
mkdir -p "$bin"
ln -s "$program" "$bin/bytesmith"
export WORK="$work" REPORT="$report" PATH="$bin:$PATH"
case $editor in
vim) vim -Nu NONE -i NONE -es --cmd "set rtp^=$runtime" -S "$here/vim_places.vim" ;;
nvim) nvim --headless -u NONE -i NONE --cmd "set rtp^=$runtime" -S "$here/vim_places.vim" ;;
esac </dev/null

if [ ! -f "$report" ]; then
    echo "$editor stopped before it wrote its report" >&2
    exit 1
fi
if [ -s "$report" ]; then
    cat "$report" >&2
    exit 1
fi
echo "$editor takes bytesmith's messages to their places"
