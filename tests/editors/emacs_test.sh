#!/bin/sh
# Runs the ERT tests of bytesmith-mode in Emacs, in batch mode; BYTESMITH
# is the program whose messages `next-error' follows.
# Usage: emacs_test.sh EMACS_LISP_DIR CASES_DIR BYTESMITH
set -eu
here=$(dirname "$0")
. "$here/need.sh"
need emacs
CASES=$2 BYTESMITH=$3 exec emacs -Q --batch -L "$1" -l "$here/bytesmith-mode-test.el" \
    -f ert-run-tests-batch-and-exit
