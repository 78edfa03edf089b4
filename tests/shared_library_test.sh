#!/bin/sh
# Checks what the shared library shows the programs that load it: its
# SONAME, and its exported names, which must be those the public header
# marks BYTESMITH_API, and all of them. A name of the standard library's
# templates or of the library's insides that leaks out is bound by every
# program that loads the library, and becomes part of its ABI.
# Usage: shared_library_test.sh NM READELF LIBRARY SONAME HEADER
# Exits 77 (skipped) when NM or READELF is missing.
set -eu
nm=$1
readelf=$2
library=$3
soname=$4
header=$5

for tool in "$nm" "$readelf"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed" >&2
        exit 77
    fi
done
fails=0

found=$("$readelf" -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
if [ "$found" != "$soname" ]; then
    echo "$library: SONAME is '$found', not $soname" >&2
    fails=1
fi

# The public interface as the header declares it, a line each:
# "function NAME" for a function marked BYTESMITH_API (STRUCT::NAME for a
# member), "class NAME" for a class marked BYTESMITH_API, whose members are
# all exported, and "polymorphic NAME" for a class with virtual members,
# whose type information and virtual table programs that derive from it
# need. Declarations start a line; types and their closing "};" start at
# the left margin.
interface=$(awk '
    /^[ \t]*\/\// { next }
    /^(struct|class) / {
        name = ($2 == "BYTESMITH_API") ? $3 : $2
        sub(/[^A-Za-z0-9_].*/, "", name)
        scope = name
        if ($2 == "BYTESMITH_API") print "class " name
        next
    }
    /^};/ { scope = ""; next }
    /virtual/ && scope != "" { print "polymorphic " scope }
    /BYTESMITH_API/ && /\(/ {
        declaration = $0
        sub(/\(.*/, "", declaration)
        n = split(declaration, words, /[ *&]+/)
        print "function " (scope != "" ? scope "::" : "") words[n]
    }' "$header" | sort -u)
if [ -z "$interface" ]; then
    echo "$header declares no public interface" >&2
    exit 1
fi

# The patterns each exported name must match, and the names that must be
# there. The ABI tags of libstdc++ ([abi:cxx11]) may follow a function's
# name.
public=
required=
while read -r kind name; do
    case $kind in
    function)
        public="$public
^bytesmith::$name(\\[[^]]*\\])*\\("
        required="$required
bytesmith::$name" ;;
    class)
        public="$public
^bytesmith::$name::"
        required="$required
bytesmith::$name::" ;;
    polymorphic)
        public="$public
^(typeinfo|typeinfo name|vtable) for bytesmith::$name\$"
        required="$required
typeinfo for bytesmith::$name
vtable for bytesmith::$name" ;;
    esac
done <<EOF
$interface
EOF

# The demangled names of the defined dynamic symbols, without address and type.
names=$("$nm" -DC --defined-only "$library" | sed 's/^[0-9a-f]* [A-Za-z] //')

leaked=$(printf '%s\n' "$names" | grep -Ev "${public#?}" || true)
if [ -n "$leaked" ]; then
    echo "$library exports names outside the public interface:" >&2
    printf '%s\n' "$leaked" | sed 's/^/  /' >&2
    fails=1
fi
missing=$(printf '%s\n' "${required#?}" | while IFS= read -r name; do
    printf '%s\n' "$names" | grep -qF -- "$name" || printf '  %s\n' "$name"
done)
if [ -n "$missing" ]; then
    echo "$library does not export:" >&2
    printf '%s\n' "$missing" >&2
    fails=1
fi
[ "$fails" = 0 ] &&
    echo "$library: SONAME $soname, $(printf '%s\n' "$names" | wc -l) names, those of $header"
exit $fails
