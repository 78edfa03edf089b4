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
;; that would make bytesmith stop in the `error' face.
;;
;; Whitespace is data in a description: the last TAB of a line ends its
;; label and blanks at the end of a line are bytes.  So the TAB key inserts
;; a TAB, nothing is indented, trailing whitespace is shown, and saving
;; neither trims it nor adds a final newline.

;;; Code:

(require 'seq)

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

(defconst bytesmith--text-escape
  "\\\\\\(?:x[0-9a-fA-F]*\\|[0-7]\\{1,3\\}\\|.\\)?\\|\\^.?"
  "A caret or backslash escape of a text line.")

(defconst bytesmith--integer
  (concat "\\(?:-[ \t\r\v\f]*\\)?"
          "\\(?:0[xX]\\(?:0[xX]\\)?[0-9a-fA-F]*\\|0[bB]\\(?:0[bB]\\)?[01,]*\\|[0-9]+\\)")
  "An integer; a minus sign may have white space after it.")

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
         (t
          (bytesmith--face (1+ (point)) 'bytesmith-invalid)))))))

(defun bytesmith--fontify-lines (limit)
  "Fontify the lines from point to LIMIT; return nil.
Font-lock calls this as the matcher of the mode's only keyword."
  (goto-char (line-beginning-position))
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
      (forward-line 1)))
  nil)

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
  (bytesmith--keep-trailing-whitespace))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.bsm\\'" . bytesmith-mode))

(provide 'bytesmith-mode)

;;; bytesmith-mode.el ends here
