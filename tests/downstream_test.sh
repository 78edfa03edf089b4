#!/bin/sh
# Builds the project in tests/downstream, which makes a fixture with
# bytesmith_generate() and builds a program against each library, and
# checks the fixture: made by the first build and by none after it that
# changes nothing, made again when its description or the program changes,
# and left as it was by a description that fails, which fails the build.
# Then it runs both programs, which must translate through the library,
# the one built against the shared library loading libbytesmith.so.0.
#
# Installed, the library must also be there with its links and headers,
# and bytesmith.pc must be valid and build the same program with
# pkg-config: against the shared library, and with --static into a
# program that loads no library at all (unless CXXFLAGS asks for a
# sanitizer, which a static program cannot have).
#
# Usage: downstream_test.sh CMAKE WORK_DIR package BUILD_DIR
#          installs bytesmith's build in BUILD_DIR under WORK_DIR/prefix and
#          finds it there with find_package()
#        downstream_test.sh CMAKE WORK_DIR installed PREFIX
#          finds bytesmith installed under PREFIX, such as /usr where the
#          Debian packages put it, and leaves its files as they are
#        downstream_test.sh CMAKE WORK_DIR source SOURCE_DIR
#          adds bytesmith's sources with add_subdirectory()
# The C++ compiler and its flags are CXX and CXXFLAGS, as CMake takes them.
set -eu

cmake=$1
work=$2
mode=$3
from=$4

fail() {
    echo "downstream ($mode): $*" >&2
    for log in "$work"/*.log; do
        [ -f "$log" ] && sed 's/^/  /' "$log" >&2
    done
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
cp -R "$(dirname "$0")/downstream" "$work/src"

case $mode in
package)
    prefix=$work/prefix
    "$cmake" --install "$from" --prefix "$prefix" >"$work/install.log" ||
        fail "cmake --install failed"
    set -- "-DCMAKE_PREFIX_PATH=$prefix"
    program=$prefix/bin/bytesmith
    ;;
installed)
    prefix=$from
    set -- "-DCMAKE_PREFIX_PATH=$prefix"
    program=$prefix/bin/bytesmith
    ;;
source)
    set -- "-DBYTESMITH_SOURCE_DIR=$from" -DCMAKE_BUILD_TYPE=Release
    program=$work/build/bytesmith/bytesmith
    ;;
*)
    fail "no such mode"
    ;;
esac
"$cmake" -S "$work/src" -B "$work/build" "$@" >"$work/configure.log" 2>&1 ||
    fail "configuring failed"

fixture=$work/build/fixtures/greeting.bin
description=$work/src/greeting.bsm

build() {
    "$cmake" --build "$work/build" -j2 >"$work/build.log" 2>&1
}

# Checks the fixture's bytes (printf notation) and that nothing lies beside it.
expect() {
    printf "$1" | cmp -s - "$fixture" ||
        fail "the fixture holds $(od -An -tx1 "$fixture" 2>&1), not $1"
    [ "$(ls -A "$(dirname "$fixture")")" = greeting.bin ] ||
        fail "beside the fixture: $(ls -A "$(dirname "$fixture")")"
}

generated() {
    grep -q 'Generating fixtures/greeting.bin' "$work/build.log"
}

build || fail "the first build failed"
generated || fail "the first build made no fixture"
expect 'Hello\n\001\002\001'
build || fail "the second build failed"
! generated || fail "a build that changes nothing made the fixture again"

printf 'text\tHello again\n' >"$description"
build || fail "the build after a new description failed"
expect 'Hello again'

printf 'text\tBroken\n\\#C 1 ?\n' >"$description"
! build || fail "a failing description did not fail the build"
grep -q 'Invalid input on line 2' "$work/build.log" || fail "no message from bytesmith"
expect 'Hello again'

printf 'text\tHello\n' >"$description"
build || fail "the build after a mended description failed"
expect 'Hello'

if [ "$mode" != installed ]; then
    touch "$program"
    build || fail "the build after a new program failed"
    generated || fail "a new program did not make the fixture again"
fi

# The programs built against the libraries: the version and the bytes of
# \#> S 258, whole and in pieces.
expected=$(printf '%s\n01 02\n01 02' "$("$program" --version | head -n 1)")
run_translation() { # program, what to call it
    out=$("$1" '\#> S 258') || fail "$2 failed"
    [ "$out" = "$expected" ] || fail "$2 wrote '$out', not '$expected'"
}
# Checks that a program loads libbytesmith.so.0, and from the library
# folder given, or that it loads no libbytesmith.
loads() { # program, library folder or "none"
    needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(libbytesmith[^]]*\)\]$/\1/p')
    if [ "$2" = none ]; then
        [ -z "$needed" ] || fail "$1 loads $needed"
        return
    fi
    [ "$needed" = libbytesmith.so.0 ] || fail "$1 needs '$needed', not libbytesmith.so.0"
    # /lib may be /usr/lib under another name: the files must be the same.
    resolved=$(ldd "$1" | sed -n 's/^[[:space:]]*libbytesmith\.so\.0 => \([^ ]*\) .*/\1/p')
    [ -n "$resolved" ] && [ "$(readlink -f "$resolved")" = "$(readlink -f "$2/libbytesmith.so.0")" ] ||
        fail "$1 loads libbytesmith.so.0 from '$resolved', not from $2"
}
if [ "$mode" = source ]; then
    libdir=$work/build/bytesmith
else
    # lib/, lib64/ or, on Debian, lib/ and the multiarch folder.
    pc=
    for candidate in "$prefix"/lib*/pkgconfig/bytesmith.pc "$prefix"/lib/*/pkgconfig/bytesmith.pc; do
        [ -f "$candidate" ] && pc=$candidate
    done
    [ -n "$pc" ] || fail "no bytesmith.pc in $prefix/lib*"
    libdir=$(dirname "$(dirname "$pc")")
fi
run_translation "$work/build/translate_shared" "the program linked with bytesmith::libbytesmith"
loads "$work/build/translate_shared" "$libdir"
run_translation "$work/build/translate_static" "the program linked with bytesmith::libbytesmith_static"
loads "$work/build/translate_static" none

if [ "$mode" = source ]; then
    echo "downstream ($mode): fixture made, remade on changes, kept on failure; both libraries link"
    exit 0
fi

# The installed library: the shared library under its full version, the
# loader's link named after the SONAME, the linker's link, the static
# library and the headers.
[ "$(readlink "$libdir/libbytesmith.so")" = libbytesmith.so.0 ] ||
    fail "libbytesmith.so does not link to libbytesmith.so.0"
[ -f "$libdir/$(readlink "$libdir/libbytesmith.so.0")" ] ||
    fail "libbytesmith.so.0 does not link to the library"
[ -f "$libdir/libbytesmith.a" ] || fail "no libbytesmith.a"
for header in bytesmith.hpp export.hpp; do
    [ -f "$prefix/include/bytesmith/$header" ] || fail "no include/bytesmith/$header"
done

# pkg-config, with the file as installed: pkgconf checks its form.
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
if command -v pkgconf >/dev/null 2>&1; then
    pkgconf --validate bytesmith >"$work/validate.log" 2>&1 || fail "bytesmith.pc is not valid"
fi
cxx=${CXX:-c++}
# shellcheck disable=SC2086 # the flags are separate words
$cxx ${CXXFLAGS:-} -std=c++20 -o "$work/pc_shared" "$work/src/translate.cpp" \
    $(pkg-config --cflags --libs bytesmith) >"$work/pc.log" 2>&1 ||
    fail "the program does not build with pkg-config --cflags --libs"
LD_LIBRARY_PATH=$libdir run_translation "$work/pc_shared" "the program built with pkg-config"
LD_LIBRARY_PATH=$libdir loads "$work/pc_shared" "$libdir"
case " ${CXXFLAGS:-} " in
*-fsanitize=*)
    echo "downstream ($mode): no static program with the sanitizers of CXXFLAGS" ;;
*)
    # shellcheck disable=SC2086
    $cxx ${CXXFLAGS:-} -std=c++20 -static -o "$work/pc_static" "$work/src/translate.cpp" \
        $(pkg-config --static --cflags --libs bytesmith) >"$work/pc.log" 2>&1 ||
        fail "the program does not build with pkg-config --static and -static"
    run_translation "$work/pc_static" "the static program built with pkg-config --static"
    readelf -d "$work/pc_static" | grep -q NEEDED && fail "the static program loads libraries"
    ;;
esac

echo "downstream ($mode): fixture made, remade on changes, kept on failure; both libraries link, installed and with pkg-config"
