#!/bin/sh
# Checks the golden classes of the editor cases against bytesmith itself.
# Each line is translated on its own, since bytesmith stops at the first
# invalid input; a line "stops" at its first character of class i (invalid)
# or z (lone minus), or of a class of the additions, which --strict reads as
# invalid input.
#
# Under --strict the first of these gives invalid input (or, for a z, a
# translation error), and a line with none gives no error. Since --strict
# names no places, each run of an addition's class before the line's first i
# or z is pinned by cutting the line before it and after it: the first cut
# must not be invalid under --strict, the second must: no item of the
# format as it was runs into it. The additions before the run are blanked
# out first, and the numbers of their counts and expressions given a type
# escape to C before them, and one back to the line's type after them. (A
# minus sign in an expression is one for --strict too: it is left out.)
#
# Without --strict only i and z stop a line: the first i must be reported as
# invalid input at its column (a UTF-8 character at any of its bytes), the
# first z as a translation error at its column, and a line with neither must
# translate with status 0 and no message. The names the line uses (v) but
# does not define (d) are defined on a line after it, so that a use marked
# as a definition is undefined and a definition marked as a use is defined
# twice. A line with no class of the additions must give the same bytes,
# status and first message with and without --strict.
#
# Last, every run of an addition's class must be text that it can stand for
# (a name and its colon for d, say), so that two of their classes are not
# taken for each other.
#
# In a cross build BYTESMITH_EMULATOR holds the command that runs BYTESMITH.
# Usage: check_cases.sh BYTESMITH CASES_DIR WORK_DIR
set -eu

program=$1
cases=$2
work=$3
mkdir -p "$work"
# Lengths and columns in bytes.
LC_ALL=C
export LC_ALL

failures=0
fail() {
    echo "$*" >&2
    failures=$((failures + 1))
}

# Runs bytesmith on the file $1, with the options after it, into $1.out and
# $1.err; sets status.
run() {
    file=$1
    shift
    status=0
    # shellcheck disable=SC2086 # the emulator's words are separate arguments
    ${BYTESMITH_EMULATOR:-} "$program" "$@" "$file" </dev/null >"$file.out" 2>"$file.err" ||
        status=$?
}

# What the messages in $1 say of the first line: invalid, translation or none.
outcome() {
    if grep -q 'Invalid input on line 1$' "$1"; then
        echo invalid
    elif grep -q 'Error while translating number on line 1$' "$1"; then
        echo translation
    else
        echo none
    fi
}

# The column of the first line's place after a message starting with $2, in
# the messages in $1.
column() {
    sed -n "s/.*:1:\\([0-9][0-9]*\\): $2.*/\\1/p" "$1" | head -n 1
}

for case in "$cases"/*.bsm; do
    name=$(basename "$case" .bsm)
    dir=$work/$name
    rm -rf "$dir"
    mkdir -p "$dir"
    # For each line, the files to translate and a plan of what to expect:
    #   N STRICT PLAIN FIRST LAST ADDITIONS
    # STRICT and PLAIN are the outcomes expected with and without --strict,
    # FIRST and LAST the byte columns of the character that PLAIN's message
    # names, ADDITIONS is 1 where the line has a class of the additions.
    # Files: N (the line), N.plain (the line and its names' definitions), and
    # N.K.before and N.K.after for the run of an addition at character K.
    grep -v '^#' "$cases/$name.classes" |
        awk -v dir="$dir" -v name="$name" '
        function complain(text) { print name ".bsm:" n ": " text > "/dev/stderr"; bad = 1 }
        function write(file, text) { printf "%s", text > file; close(file) }
        BEGIN { for (i = 1; i < 256; i++) code[sprintf("%c", i)] = i
                additions = "orpdvhgac" }
        FNR == NR { golden[FNR] = $0; lines = FNR; next }
        {
            n = FNR
            line = $0
            classes = golden[n]
            # The bytes of each character: a UTF-8 continuation byte belongs
            # to the character before it.
            count = 0
            for (j = 1; j <= length(line); j++) {
                b = code[substr(line, j, 1)]
                if (count == 0 || b < 128 || b >= 192) first[++count] = j
                last[count] = j
            }
            if (count != length(classes)) {
                complain(count " characters, " length(classes) " classes")
                next
            }
            strict = ""; plain = ""; has_additions = 0
            used = ""; defined = " "
            # The line so far for --strict: its additions blanked out, and
            # the numbers of their counts and expressions read under C, with
            # the type of the line given again after them. The depth of
            # parentheses, and whether a count is due or being read.
            blanked = ""; type = "I"; depth = 0; count_due = 0; in_count = 0; retype = 0
            for (k = 1; k <= count; k++) {
                c = substr(classes, k, 1)
                char = substr(line, first[k], last[k] - first[k] + 1)
                is_addition = index(additions, c) > 0
                starts_run = k == 1 || substr(classes, k - 1, 1) != c
                for (e = k; e < count && substr(classes, e + 1, 1) == c; e++);
                text = substr(line, first[k], last[e] - first[k] + 1)
                has_additions = has_additions || is_addition
                if (strict == "" && (c == "i" || c == "z" || is_addition))
                    strict = c == "z" ? "translation" : "invalid"
                if (plain == "" && (c == "i" || c == "z")) {
                    plain = c == "z" ? "translation" : "invalid"
                    from = first[k]; to = last[k]
                }
                if (is_addition && starts_run && plain == "" && char != "-") {
                    write(dir "/" n "." k ".before", blanked)
                    write(dir "/" n "." k ".after", blanked text)
                }
                if (c == "y") type = char
                if (c == "k") { escaped = starts_run ? 1 : escaped + 1; if (escaped == 3) type = char }
                if (is_addition) {
                    blanked = blanked " "
                    if (char == "(") depth++
                    if (char == ")") depth--
                    count_due = c == "r" || c == "p"
                    in_count = 0
                } else if (c == "n" && (depth > 0 || count_due || in_count)) {
                    blanked = blanked (starts_run ? "\\#C" : "") char
                    retype = 1
                    in_count = count_due || in_count
                    count_due = 0
                } else {
                    if (c != "s") {
                        if (retype) blanked = blanked "\\#" type
                        retype = 0; count_due = 0
                    }
                    in_count = 0
                    blanked = blanked char
                }
                if (!is_addition || !starts_run) continue
                # The text of the run must be one that its class stands for.
                if (c == "o") ok = text ~ /^[<>]+$/
                else if (c == "r") ok = text ~ /^\*+$/
                else if (c == "p") ok = text ~ /^[@%]+$/
                else if (c == "a") ok = text ~ /^[-+*]+$/
                else if (c == "g") ok = text ~ /^[(),]+$/
                else if (c == "c") ok = text ~ /^;/ && e == count
                else if (c == "h") ok = text ~ /^(crc32|adler32|inet)$/
                else if (c == "d") ok = text ~ /^([a-z_][A-Za-z0-9_]*:)+$/
                else ok = text ~ /^([a-z_][A-Za-z0-9_]*|\$)+$/
                if (!ok) complain("`" text "'\'' is no text of class " c)
                # The names it defines or uses.
                if (c != "d" && c != "v") continue
                words = split(text, word, c == "d" ? ":" : "$")
                for (w = 1; w <= words; w++) {
                    if (word[w] == "") continue
                    if (c == "d") defined = defined word[w] " "
                    else used = used " " word[w]
                }
            }
            if (strict == "") strict = "none"
            if (plain == "") { plain = "none"; from = 0; to = 0 }
            write(dir "/" n, line)
            # The names the line uses but does not define, each once.
            definitions = ""
            words = split(used, word, " ")
            for (w = 1; w <= words; w++) {
                if (index(defined, " " word[w] " ") == 0) {
                    definitions = definitions " " word[w] ":"
                    defined = defined word[w] " "
                }
            }
            write(dir "/" n ".plain", line "\n" (definitions == "" ? "" : "\\#" definitions "\n"))
            print n, strict, plain, from, to, has_additions > (dir "/plan")
        }
        END {
            if (lines != FNR) complain("the golden file has " lines " lines, the case " FNR)
            exit bad
        }' - "$case" || fail "$name: the golden file does not fit its case"
    [ -f "$dir/plan" ] || continue

    while read -r n strict plain from to has_additions; do
        at="$name.bsm:$n"
        line=$dir/$n
        run "$line" --strict
        got=$(outcome "$line.err")
        [ "$got" = "$strict" ] ||
            fail "$at: under --strict the classes say $strict, bytesmith gives $got: $(cat "$line.err")"
        [ "$got" != invalid ] || [ "$status" -eq 1 ] || fail "$at: invalid input, but exit status $status"
        strict_status=$status
        for before in "$line".*.before; do
            [ -f "$before" ] || continue
            k=${before#"$line".}
            k=${k%.before}
            after=$line.$k.after
            run "$before" --strict
            [ "$(outcome "$before.err")" != invalid ] ||
                fail "$at: under --strict the line is invalid before the addition at character $k"
            run "$after" --strict
            [ "$(outcome "$after.err")" = invalid ] ||
                fail "$at: under --strict the addition at character $k is no invalid input"
        done

        run "$line.plain"
        got=$(outcome "$line.plain.err")
        case $plain in
        invalid) col=$(column "$line.plain.err" 'Invalid input') ;;
        translation) col=$(column "$line.plain.err" 'Error while translating number') ;;
        none) col=0 ;;
        esac
        if [ "$got" != "$plain" ]; then
            fail "$at: the classes say $plain, bytesmith gives $got: $(cat "$line.plain.err")"
        elif [ -z "$col" ] || [ "$col" -lt "$from" ] || [ "$col" -gt "$to" ]; then
            fail "$at: the classes put the $plain at column $from, bytesmith at ${col:-none}"
        elif [ "$plain" = invalid ] && [ "$status" -ne 1 ]; then
            fail "$at: invalid input, but exit status $status"
        elif [ "$plain" = none ] && { [ "$status" -ne 0 ] || [ -s "$line.plain.err" ]; }; then
            fail "$at: the line should translate, but: status $status, $(cat "$line.plain.err")"
        fi
        if [ "$has_additions" -eq 0 ]; then
            if [ "$status" -ne "$strict_status" ] || ! cmp -s "$line.out" "$line.plain.out" ||
                [ "$(head -n 1 "$line.err")" != "$(head -n 1 "$line.plain.err")" ]; then
                fail "$at: a line with no addition differs with and without --strict"
            fi
        fi
    done <"$dir/plan"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures lines disagree with bytesmith" >&2
    exit 1
fi
echo "the golden classes agree with bytesmith on every line"
