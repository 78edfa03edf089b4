#!/bin/sh
# Renders a manual page as a terminal shows it and checks what a reader
# copies from it: a TAB in an example renders as blanks, which a pasted
# description then holds instead of the TAB, so examples show every TAB as
# \(<>, and each such line must come out with its arrow. Each PHRASE must
# come out as given, in plain text, fonts lost: a message's form with its
# placeholders, say.
# Usage: man_render_test.sh groff|mandoc PAGE [PHRASE]...
# Exits 77 (skipped) when the renderer is not installed.
set -eu
tool=$1
page=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Plain text, each paragraph on one line, blanks squeezed; mandoc's bold
# and italics are characters struck over with a backspace.
case $tool in
groff) groff -man -Tutf8 -rLL=1000n -P-cbou "$page" ;;
mandoc) mandoc -Tutf8 -Owidth=1000 "$page" | perl -CSD -pe 's/.\x08//g' ;;
*) echo "no such renderer: $tool" >&2; exit 1 ;;
esac | tr -s ' ' >"$work/rendered"

fails=0
tab=$(printf '\t')
# The lines of the examples, between .EX and .EE.
examples=$(sed -n '/^\.EX/,/^\.EE/{/^\.E[XE]/!p;}' "$page")
if printf '%s\n' "$examples" | grep -q "$tab"; then
    echo "$page: an example holds a TAB, which renders as blanks; write it as \\(<>:" >&2
    printf '%s\n' "$examples" | grep "$tab" >&2
    fails=1
fi
# Each example line that shows a TAB, with the escapes it uses turned into
# what they render as.
printf '%s\n' "$examples" | grep -F '\(<>' | tr -s ' ' |
    sed -e 's/\\(<>/↔/g' -e 's/\\(aq/'"'"'/g' -e 's/\\-/-/g' -e 's/\\e/\\/g' >"$work/tabs"
while IFS= read -r line; do
    if ! grep -qF -- "$line" "$work/rendered"; then
        echo "$page: $tool does not render the example line: $line" >&2
        fails=1
    fi
done <"$work/tabs"
for phrase; do
    if ! grep -qF -- "$phrase" "$work/rendered"; then
        echo "$page: $tool does not render: $phrase" >&2
        fails=1
    fi
done
exit $fails
