;;; 50bytesmith-mode.el --- Open .bsm files in bytesmith-mode  -*- lexical-binding: t; -*-

;; Copyright (c) 2026 the bytesmith developers
;; SPDX-License-Identifier: MIT

;;; Commentary:

;; The Debian package installs this file in /etc/emacs/site-start.d, from
;; where Emacs loads it as it starts: files ending in .bsm then open in
;; bytesmith-mode, which is loaded when the first of them is visited.  The
;; mode lies in a folder of its own, bytesmith-mode, in a site-lisp folder
;; on the load path.  When the package is removed and this file is kept,
;; it sets nothing up.

;;; Code:

(let ((mode (locate-library "bytesmith-mode/bytesmith-mode.el" t)))
  (when mode
    (add-to-list 'load-path (directory-file-name (file-name-directory mode)))
    (autoload 'bytesmith-mode "bytesmith-mode"
      "Major mode for bytesmith descriptions, the text that bytesmith turns into bytes."
      t)
    (add-to-list 'auto-mode-alist '("\\.bsm\\'" . bytesmith-mode))))

;;; 50bytesmith-mode.el ends here
