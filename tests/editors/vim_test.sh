#!/bin/sh
# Runs vim_classes.vim in Vim or Neovim, headless, with the project's Vim
# files first on the runtime path.
# Usage: vim_test.sh vim|nvim VIM_FILES_DIR CASES_DIR WORK_DIR
set -eu
here=$(dirname "$0")
. "$here/need.sh"

editor=$1
runtime=$2
cases=$3
work=$4
need "$editor"
mkdir -p "$work"
report=$work/$editor.report
rm -f "$report"

export CASES="$cases" REPORT="$report"
case $editor in
vim) vim -Nu NONE -i NONE -es --cmd "set rtp^=$runtime" -S "$here/vim_classes.vim" ;;
nvim) nvim --headless -u NONE -i NONE --cmd "set rtp^=$runtime" -S "$here/vim_classes.vim" ;;
esac </dev/null

if [ ! -f "$report" ]; then
    echo "$editor stopped before it wrote its report" >&2
    exit 1
fi
if [ -s "$report" ]; then
    cat "$report" >&2
    exit 1
fi
echo "$editor highlights every case as the golden classes say"
