#!/bin/sh
# Runs the example of README.md's section "As a C++ library", built against
# the shared library, and compares what it prints with what the README
# shows. In a cross build BYTESMITH_EMULATOR holds the command that runs it.
# Usage: readme_example_test.sh PROGRAM EXPECTED_OUTPUT
set -eu
program=$1
expected=$2
# shellcheck disable=SC2086 # the emulator's words are separate arguments
printed=$(${BYTESMITH_EMULATOR:-} "$program") || {
    echo "the README's example failed" >&2
    exit 1
}
if [ "$printed" != "$(cat "$expected")" ]; then
    echo "the README's example prints:" >&2
    printf '%s\n' "$printed" >&2
    echo "where the README shows:" >&2
    cat "$expected" >&2
    exit 1
fi
