#!/bin/sh
# Checks that the editors and shells find the installed editor support and
# completions where Debian's look for them: run by CI after it installs the
# package.
set -eu

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
description=$work/header.bin.bsm
printf 'magic\tGIF89a\n' >"$description"

fail() {
    echo "installed: $*" >&2
    exit 1
}

# Vim and Neovim: file type, syntax, ftplugin and compiler from the
# system-wide runtime folders, which are on the runtime path even with -u
# NONE.
check_vim='if &filetype !=# "bytesmith" || get(b:, "current_syntax", "") !=# "bytesmith" || &expandtab || get(b:, "current_compiler", "") !=# "bytesmith" | cquit | endif'
vim -Nu NONE -i NONE -es -c 'filetype plugin on' -c 'syntax on' -c "edit $description" \
    -c 'compiler bytesmith' -c "$check_vim" -c 'qall!' </dev/null || fail "Vim does not find its files"
nvim --headless -u NONE -i NONE -c 'filetype plugin on' -c 'syntax on' -c "edit $description" \
    -c 'compiler bytesmith' -c "$check_vim" -c 'qall!' </dev/null || fail "Neovim does not find its files"

# Emacs: the site-start file, which batch mode loads too, opens a
# description in the mode with nothing in an init file, and loads the mode
# only then.
emacs --batch --eval "(progn (when (featurep 'bytesmith-mode) (kill-emacs 1))
                             (find-file \"$description\")
                             (unless (eq major-mode 'bytesmith-mode) (kill-emacs 1)))" ||
    fail "Emacs does not open a description in bytesmith-mode"

# Each shell loads the completions of a command when it is first
# completed: bytesmith-dump's, here, which share a file with bytesmith's.
bash --norc --noprofile -c '. /usr/share/bash-completion/bash_completion
    __load_completion bytesmith-dump && complete -p bytesmith-dump' | grep -q _bytesmith ||
    fail "bash-completion does not find the completion of bytesmith-dump"
zsh -f -c 'autoload -Uz compinit && compinit -u -D && [[ $_comps[bytesmith-dump] == _bytesmith ]]' ||
    fail "zsh does not find the completion of bytesmith-dump"
fish -c 'complete -C "bytesmith-dump --"' | grep -q -- --lines ||
    fail "fish does not find the completion of bytesmith-dump"

echo "the editors and shells find the installed files"
