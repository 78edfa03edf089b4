;;; bytesmith-mode.el --- Major mode for bytesmith descriptions  -*- lexical-binding: t; -*-

;; Copyright (c) 2026 the bytesmith developers
;; SPDX-License-Identifier: MIT
;; Version: 0.1.0
;; Keywords: data, files
;; Package-Requires: ((emacs "25.1"))

;;; Commentary:

;; A bytesmith description is the line-oriented text that bytesmith(1)
;; turns into bytes; bytesmith(5) describes the format.  This mode, chosen
;; for files ending in .bsm, shows where each line's label ends, the
;; escapes of text lines, and the items of numeric lines, with anything
;; that would make bytesmith stop in the `error' face.  Numeric lines may
;; hold byte order, repeats, padding, names, computed values, checksums and
;; comments besides numbers and escapes, as bytesmith reads them unless
;; given --strict.
;;
;; Whitespace is data in a description: the last TAB of a line ends its
;; label and blanks at the end of a line are bytes.  So the TAB key inserts
;; a TAB, nothing is indented, trailing whitespace is shown, and saving
;; neither trims it nor adds a final newline.
;;
;; bytesmith follows each message about a line with its place, as
;; FILE:LINE:COLUMN, which `compile' and `next-error' go to.

;;; Code:

(require 'seq)

(defvar compilation-error-screen-columns)

(defgroup bytesmith nil
  "Editing bytesmith descriptions."
  :group 'data
  :prefix "bytesmith-")

(defface bytesmith-label '((t :inherit font-lock-comment-face))
  "Face for a label: a line up to its last TAB, which bytesmith ignores.")
(defface bytesmith-text '((t :inherit font-lock-string-face))
  "Face for the characters of a text line that stand for themselves.")
(defface bytesmith-escape '((t :inherit font-lock-regexp-grouping-backslash))
  "Face for caret notation and backslash escapes in a text line.")
(defface bytesmith-marker '((t :inherit font-lock-preprocessor-face))
  "Face for the \\# that makes a line numeric.")
(defface bytesmith-type '((t :inherit font-lock-type-face))
  "Face for the type letters C S I L F D of a numeric line.")
(defface bytesmith-type-escape '((t :inherit font-lock-type-face))
  "Face for a type escape, \\# and a character, in a numeric line.")
(defface bytesmith-integer '((t :inherit font-lock-constant-face))
  "Face for an integer of a numeric line.")
(defface bytesmith-decimal '((t :inherit font-lock-constant-face))
  "Face for a decimal of a numeric line, under F or D.")
(defface bytesmith-byte-escape '((t :inherit font-lock-regexp-grouping-backslash))
  "Face for a byte escape, or a backslash that writes a zero byte, in a numeric line.")
(defface bytesmith-invalid '((t :inherit error))
  "Face for a character that starts no item of a numeric line.
bytesmith stops there with exit status 1.")
(defface bytesmith-lone-minus '((t :inherit error))
  "Face for a minus sign with no integer after it.
bytesmith skips the rest of its line.")
(defface bytesmith-skipped '((t :inherit font-lock-comment-face))
  "Face for the rest of a line after a lone minus sign.")
(defface bytesmith-byte-order '((t :inherit font-lock-keyword-face))
  "Face for > and <, the byte order of the rest of a numeric line.")
(defface bytesmith-repeat '((t :inherit font-lock-keyword-face))
  "Face for the * of a repeat, which writes the item before it again.")
(defface bytesmith-padding '((t :inherit font-lock-keyword-face))
  "Face for the @ or % of padding, which writes zero bytes.")
(defface bytesmith-definition '((t :inherit font-lock-function-name-face))
  "Face for a name's definition: the name and its colon.")
(defface bytesmith-value '((t :inherit font-lock-variable-name-face))
  "Face for a computed value: a name used, or $.")
(defface bytesmith-checksum '((t :inherit font-lock-builtin-face))
  "Face for the name of a checksum: crc32, adler32 or inet.")
(defface bytesmith-delimiter '((t nil))
  "Face for the parentheses of an expression or a checksum, and its comma.")
(defface bytesmith-operator '((t nil))
  "Face for an operator of an expression: + - *.")
(defface bytesmith-comment '((t :inherit font-lock-comment-face))
  "Face for a comment in a numeric line, from ; to the end of the line.")

(defconst bytesmith--text-escape
  "\\\\\\(?:x[0-9a-fA-F]*\\|[0-7]\\{1,3\\}\\|.\\)?\\|\\^.?"
  "A caret or backslash escape of a text line.")

(defconst bytesmith--unsigned
  "0[xX]\\(?:0[xX]\\)?[0-9a-fA-F]*\\|0[bB]\\(?:0[bB]\\)?[01,]*\\|[0-9]+"
  "An integer without a sign, as in a count or an expression.")

(defconst bytesmith--integer
  (concat "\\(?:-[ \t\r\v\f]*\\)?\\(?:" bytesmith--unsigned "\\)")
  "An integer; a minus sign may have white space after it.")

(defconst bytesmith--name "[a-z_][A-Za-z0-9_]*"
  "A name: a lower-case letter or _, then letters, digits and _.")

(defconst bytesmith--checksums '("crc32" "adler32" "inet")
  "The names of the checksums, which no name may take.")

(defconst bytesmith--minus-as-zero "-[ \t\r\v\f]+[^ \t\r\v\f0-9\n]"
  "A minus sign and white space before something that is no digit.
bytesmith reads the minus and the white space as the number zero.")

(defconst bytesmith--decimal
  "\\(?:-[0-9]*\\|[0-9]+\\)\\(?:\\.[0-9]*\\)?\\(?:[eEdD][-+]?[0-9]+\\)?"
  "A decimal, under F or D.
A minus sign alone is one too, and an exponent marker without
digits after it is not part of it.")

(defconst bytesmith--byte-escape "\\\\\\(?:x[0-9a-fA-F]*\\|[0-7]\\{1,3\\}\\)?"
  "A byte escape of a numeric line, or a lone backslash, which writes zero.")

(defun bytesmith--face (end face)
  "Give the text from point to END the face FACE and move to END."
  (put-text-property (point) end 'face face)
  (goto-char end))

(defun bytesmith--fontify-text (eol)
  "Fontify the text line from point to EOL."
  (put-text-property (point) eol 'face 'bytesmith-text)
  (while (re-search-forward bytesmith--text-escape eol t)
    (put-text-property (match-beginning 0) (match-end 0) 'face 'bytesmith-escape)))

(defun bytesmith--fontify-group (eol range)
  "Fontify the parenthesis at point, what it holds and its closing one, up to EOL.
A RANGE, that of a checksum, holds names, $ and a comma; an
expression holds integers, names, $, operators and parentheses."
  (bytesmith--face (1+ (point)) 'bytesmith-delimiter)
  (let ((closed nil))
    (while (and (not closed) (< (point) eol))
      (let ((c (char-after)))
        (cond
         ((memq c '(?\s ?\t ?\r ?\v ?\f))
          (forward-char 1))
         ((eq c ?\))
          (bytesmith--face (1+ (point)) 'bytesmith-delimiter)
          (setq closed t))
         ((eq c ?$)
          (bytesmith--face (1+ (point)) 'bytesmith-value))
         ((looking-at bytesmith--name)
          (bytesmith--face (match-end 0) 'bytesmith-value))
         ((and range (eq c ?,))
          (bytesmith--face (1+ (point)) 'bytesmith-delimiter))
         ((and (not range) (looking-at bytesmith--unsigned))
          (bytesmith--face (match-end 0) 'bytesmith-integer))
         ((and (not range) (memq c '(?+ ?- ?*)))
          (bytesmith--face (1+ (point)) 'bytesmith-operator))
         ((and (not range) (eq c ?\())
          (bytesmith--fontify-group eol nil))
         (t
          (bytesmith--face (1+ (point)) 'bytesmith-invalid)))))))

(defun bytesmith--fontify-count (eol)
  "Fontify the count of a repeat, or the value of padding, after point up to EOL.
It is an integer without a sign, a name, $ or an expression, after
white space if any; anything else there is invalid."
  (skip-chars-forward " \t\r\v\f" eol)
  (cond
   ((>= (point) eol))
   ((looking-at bytesmith--unsigned)
    (bytesmith--face (match-end 0) 'bytesmith-integer))
   ((eq (char-after) ?$)
    (bytesmith--face (1+ (point)) 'bytesmith-value))
   ((looking-at bytesmith--name)
    (bytesmith--face (match-end 0) 'bytesmith-value))
   ((eq (char-after) ?\()
    (bytesmith--fontify-group eol nil))
   (t
    (bytesmith--face (1+ (point)) 'bytesmith-invalid))))

(defun bytesmith--fontify-name (eol)
  "Fontify the name at point, and what it starts, up to EOL.
A colon right after the name defines it.  A parenthesis after it,
right after or after white space, makes it a checksum if it names
one; any other name right before a parenthesis is invalid.  Else
the name is used."
  (looking-at bytesmith--name)
  (let ((end (match-end 0))
        (checksum (member (match-string 0) bytesmith--checksums)))
    (cond
     ((eq (char-after end) ?:)
      (bytesmith--face (1+ end) 'bytesmith-definition))
     ((and checksum (save-excursion (goto-char end) (looking-at "[ \t\r\v\f]*(")))
      (bytesmith--face end 'bytesmith-checksum)
      (skip-chars-forward " \t\r\v\f" eol)
      (bytesmith--fontify-group eol t))
     ((eq (char-after end) ?\()
      (bytesmith--face end 'bytesmith-invalid))
     (t
      (bytesmith--face end 'bytesmith-value)))))

(defun bytesmith--fontify-items (eol)
  "Fontify the items of a numeric line from point to EOL.
They are read one after the other as bytesmith reads them: which
numbers are decimals depends on the last type given before them."
  (let ((decimals nil))
    (while (< (point) eol)
      (let ((c (char-after))
            (number-start (looking-at "[-0-9]")))
        (cond
         ((memq c '(?\s ?\t ?\r ?\v ?\f))
          (forward-char 1))
         ((and number-start (not decimals))
          (cond
           ((looking-at bytesmith--integer)
            (bytesmith--face (match-end 0) 'bytesmith-integer))
           ((looking-at bytesmith--minus-as-zero)
            (bytesmith--face (1- (match-end 0)) 'bytesmith-integer))
           (t
            (bytesmith--face (1+ (point)) 'bytesmith-lone-minus)
            (bytesmith--face eol 'bytesmith-skipped))))
         ((memq c '(?C ?S ?I ?L ?F ?D))
          (setq decimals (memq c '(?F ?D)))
          (bytesmith--face (1+ (point)) 'bytesmith-type))
         ((looking-at "\\\\#\\(.\\)")
          (setq decimals (member (match-string 1) '("F" "D")))
          (bytesmith--face (match-end 0) 'bytesmith-type-escape))
         ((looking-at bytesmith--byte-escape)
          (bytesmith--face (match-end 0) 'bytesmith-byte-escape))
         ((and number-start (looking-at bytesmith--decimal))
          (bytesmith--face (match-end 0) 'bytesmith-decimal))
         ((eq c ?\;)
          (bytesmith--face eol 'bytesmith-comment))
         ((memq c '(?< ?>))
          (bytesmith--face (1+ (point)) 'bytesmith-byte-order))
         ((eq c ?*)
          (bytesmith--face (1+ (point)) 'bytesmith-repeat)
          (bytesmith--fontify-count eol))
         ((memq c '(?@ ?%))
          (bytesmith--face (1+ (point)) 'bytesmith-padding)
          (bytesmith--fontify-count eol))
         ((eq c ?$)
          (bytesmith--face (1+ (point)) 'bytesmith-value))
         ((eq c ?\()
          (bytesmith--fontify-group eol nil))
         ((looking-at bytesmith--name)
          (bytesmith--fontify-name eol))
         (t
          (bytesmith--face (1+ (point)) 'bytesmith-invalid)))))))

(defun bytesmith--fontify-lines (limit)
  "Fontify the lines from point to LIMIT; return nil.
Font-lock calls this as the matcher of the mode's only keyword."
  (goto-char (line-beginning-position))
  (let ((case-fold-search nil))     ; names and type letters
    (bytesmith--fontify-lines-1 limit))
  nil)

(defun bytesmith--fontify-lines-1 (limit)
  "Fontify the lines from point to LIMIT, with letters compared by case."
  (while (< (point) limit)
    (let* ((bol (point))
           (eol (line-end-position))
           (field (save-excursion
                    (goto-char eol)
                    (if (search-backward "\t" bol t) (1+ (point)) bol))))
      (when (> field bol)
        (put-text-property bol field 'face 'bytesmith-label))
      (goto-char field)
      (if (looking-at "\\\\#")
          (progn
            (bytesmith--face (match-end 0) 'bytesmith-marker)
            (bytesmith--fontify-items eol))
        (bytesmith--fontify-text eol))
      (goto-char eol)
      (forward-line 1))))

(defconst bytesmith-font-lock-keywords '((bytesmith--fontify-lines))
  "The mode's one keyword: a function that fontifies whole lines.")

(defun bytesmith--keep-trailing-whitespace ()
  "Run this buffer's `before-save-hook' without functions that trim blanks.
The buffer gets its own copy of the global hook, less those."
  (setq-local before-save-hook
              (seq-remove (lambda (f) (memq f '(delete-trailing-whitespace whitespace-cleanup)))
                          (default-value 'before-save-hook))))

(defvar bytesmith-mode-map
  (let ((map (make-sparse-keymap)))
    ;; The TAB that ends a label, never indentation made of spaces.
    (define-key map (kbd "TAB") #'self-insert-command)
    map)
  "Keymap for `bytesmith-mode'.")

;;;###autoload
(define-derived-mode bytesmith-mode fundamental-mode "bytesmith"
  "Major mode for bytesmith descriptions, the text that bytesmith turns into bytes.
Everything up to the last TAB of a line is a label; the rest is a text
line, or a numeric line when it starts with \\#.  See the manual page
bytesmith(5).  TAB inserts a TAB, RET starts a line without indenting it,
and trailing whitespace, which is data, is shown and kept on saving.

\\{bytesmith-mode-map}"
  (setq-local font-lock-defaults '(bytesmith-font-lock-keywords t))
  (setq-local indent-tabs-mode t)
  (setq-local electric-indent-inhibit t)
  ;; RET and C-j start a line with nothing in it: blanks carried over from
  ;; the line above would be bytes, and a TAB would make a label.
  (electric-indent-local-mode -1)
  (setq-local indent-line-function #'ignore)
  (setq-local show-trailing-whitespace t)
  (setq-local require-final-newline nil)
  ;; The column of a message's place counts a TAB as one, where
  ;; `next-error' would count the columns of the screen.
  (setq-local compilation-error-screen-columns nil)
  (bytesmith--keep-trailing-whitespace))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.bsm\\'" . bytesmith-mode))

(provide 'bytesmith-mode)

;;; bytesmith-mode.el ends here
