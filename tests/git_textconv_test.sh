#!/bin/sh
# The recipe for reviewing binary fixtures in git, done for real: with
# bytesmith-dump -l as the textconv driver of *.bin files, git diff and
# git log -p show a changed byte as a changed line of a description.
# In a cross build BYTESMITH_EMULATOR holds the command that runs DUMP.
# Usage: git_textconv_test.sh DUMP WORK_DIR
# Exits 77 (skipped) when git is not installed.
set -eu

dump=$1
work=$2

if ! command -v git >/dev/null 2>&1; then
    echo "skipped: git is not installed" >&2
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# Nothing of the user's or the machine's git configuration counts here.
export GIT_CONFIG_NOSYSTEM=1 HOME="$work" XDG_CONFIG_HOME="$work"
git init -q fixtures
cd fixtures
git config user.name test
git config user.email test@example.org
echo '*.bin diff=bytesmith' >.gitattributes
git config diff.bytesmith.textconv "${BYTESMITH_EMULATOR:+$BYTESMITH_EMULATOR }$dump -l"

# A request with a zero byte in it, so that git takes it for binary.
printf 'GET /index.html HTTP/1.1\r\nHost: a\r\n\000\001\r\n' >packet.bin
git add .gitattributes packet.bin
git commit -q -m first
printf 'GET /index.html HTTP/1.1\r\nHost: b\r\n\000\001\r\n' >packet.bin

expected='-Host: a\r\n
+Host: b\r\n'
# The changed lines of a diff, without its file headers.
changes() {
    grep -E '^[-+]' | grep -vE '^(---|\+\+\+) '
}
check() { # what, diff
    got=$(printf '%s\n' "$2" | changes)
    if [ "$got" != "$expected" ]; then
        printf '%s shows\n%s\ninstead of\n%s\n' "$1" "$2" "$expected" >&2
        exit 1
    fi
}
check 'git diff' "$(git diff packet.bin)"
git commit -q -a -m second
check 'git log -p' "$(git log -p -1 --format= packet.bin)"
# Without the driver the same change is only "Binary files differ".
case $(git diff --no-textconv HEAD~1 HEAD) in
*"Binary files"*) ;;
*) echo "the fixture was not taken for binary: the test shows nothing" >&2; exit 1 ;;
esac
