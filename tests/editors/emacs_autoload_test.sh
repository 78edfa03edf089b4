#!/bin/sh
# Opens a description in an Emacs that has loaded nothing of bytesmith-mode
# but its autoloads: those that package.el makes from the mode's cookies,
# and the site-start file of the Debian package, with the mode laid out as
# the package installs it. The mode must be loaded only when the file is
# visited; a site-start file kept after the mode was removed must set
# nothing up.
# Usage: emacs_autoload_test.sh EMACS_LISP_DIR WORK_DIR
set -eu
here=$(dirname "$0")
. "$here/need.sh"
need emacs

lisp=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work/package" "$work/site-lisp/bytesmith-mode" "$work/empty"
work=$(cd "$work" && pwd)
cp "$lisp/bytesmith-mode.el" "$work/package/"
cp "$lisp/bytesmith-mode.el" "$work/site-lisp/bytesmith-mode/"
description=$work/header.bin.bsm
printf 'magic\tGIF89a\n' >"$description"

fails=0
# Visits the description in an Emacs started with the arguments after
# WHAT, which must show it in bytesmith-mode, loaded only then.
opens_in_the_mode() {
    what=$1
    shift
    emacs -Q --batch "$@" --eval "(progn
        (when (featurep 'bytesmith-mode) (error \"the mode is loaded at the start\"))
        (find-file \"$description\")
        (unless (eq major-mode 'bytesmith-mode)
          (error \"the description opens in %s\" major-mode)))" || {
        echo "$what: a description does not open in bytesmith-mode" >&2
        fails=1
    }
}

emacs -Q --batch --eval "(progn (require 'package)
    (package-generate-autoloads \"bytesmith-mode\" \"$work/package\"))" 2>/dev/null
opens_in_the_mode "package.el's autoloads" -l "$work/package/bytesmith-mode-autoloads.el"

opens_in_the_mode "the site-start file" -L "$work/site-lisp" -l "$lisp/50bytesmith-mode.el"

# With no bytesmith-mode folder anywhere on the load path.
emacs -Q --batch --eval "(setq load-path (list \"$work/empty\"))" \
    -l "$lisp/50bytesmith-mode.el" \
    --eval "(when (or (rassq 'bytesmith-mode auto-mode-alist) (fboundp 'bytesmith-mode))
              (error \"the mode is set up\"))" || {
    echo "the site-start file sets up a mode that is not installed" >&2
    fails=1
}
exit $fails
