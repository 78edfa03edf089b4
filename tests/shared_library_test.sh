#!/bin/sh
# Checks what the shared library shows the programs that load it: its
# SONAME, and its exported names, which must be those of the public header
# (include/bytesmith/bytesmith.hpp) and all of them. A name of the standard
# library's templates or of the library's insides that leaks out is bound
# by every program that loads the library, and becomes part of its ABI.
# Usage: shared_library_test.sh NM READELF LIBRARY SONAME
# Exits 77 (skipped) when NM or READELF is missing.
set -eu
nm=$1
readelf=$2
library=$3
soname=$4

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

# The demangled names of the defined dynamic symbols, without address and type.
names=$("$nm" -DC --defined-only "$library" | sed 's/^[0-9a-f]* [A-Za-z] //')

# The public interface: the free functions, Diagnostic::place(), the
# members of Receiver and Translator, and the type information and virtual
# table of Receiver, which users derive from. The ABI tags of libstdc++
# ([abi:cxx11]) may follow a name.
public='^bytesmith::(version|translate|listing|compare|dump|Diagnostic::place)(\[[^]]*\])*\(
^bytesmith::(Receiver|Translator)::
^(typeinfo|typeinfo name|vtable) for bytesmith::Receiver$'
leaked=$(printf '%s\n' "$names" | grep -Ev "$public" || true)
if [ -n "$leaked" ]; then
    echo "$library exports names outside the public interface:" >&2
    printf '%s\n' "$leaked" | sed 's/^/  /' >&2
    fails=1
fi
for name in 'bytesmith::version(' 'bytesmith::translate(' 'bytesmith::listing' \
    'bytesmith::compare(' 'bytesmith::dump' 'bytesmith::Diagnostic::place' \
    'bytesmith::Receiver::bytes(' 'bytesmith::Translator::feed(' \
    'bytesmith::Translator::Translator(' 'vtable for bytesmith::Receiver' \
    'typeinfo for bytesmith::Receiver'; do
    if ! printf '%s\n' "$names" | grep -qF -- "$name"; then
        echo "$library does not export $name" >&2
        fails=1
    fi
done
[ "$fails" = 0 ] && echo "$library: SONAME $soname, $(printf '%s\n' "$names" | wc -l) public names"
exit $fails
