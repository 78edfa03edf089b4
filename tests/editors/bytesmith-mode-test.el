;;; bytesmith-mode-test.el --- ERT tests of bytesmith-mode  -*- lexical-binding: t; -*-

;; Run by emacs_test.sh:
;;   CASES=tests/editors/cases emacs -Q --batch -L editors/emacs \
;;     -l tests/editors/bytesmith-mode-test.el -f ert-run-tests-batch-and-exit

;;; Code:

(require 'ert)
(require 'bytesmith-mode)
(require 'subr-x)

(defconst bytesmith-test-classes
  '((bytesmith-label . ?l) (bytesmith-text . ?t) (bytesmith-escape . ?e)
    (bytesmith-marker . ?m) (bytesmith-type . ?y) (bytesmith-integer . ?n)
    (bytesmith-decimal . ?f) (bytesmith-byte-escape . ?b) (bytesmith-type-escape . ?k)
    (nil . ?s) (bytesmith-invalid . ?i) (bytesmith-lone-minus . ?z)
    (bytesmith-skipped . ?x) (bytesmith-byte-order . ?o) (bytesmith-repeat . ?r)
    (bytesmith-padding . ?p) (bytesmith-definition . ?d) (bytesmith-value . ?v)
    (bytesmith-checksum . ?h) (bytesmith-delimiter . ?g) (bytesmith-operator . ?a)
    (bytesmith-comment . ?c))
  "The golden class that each face stands for; blanks of numeric lines have none.")

(defun bytesmith-test--golden (file)
  "The classes that an editor shows, a string for each line of the golden FILE.
They are its class line, or the classes of a note \"shown:\" before it."
  (let ((lines '())
        (shown nil))
    (dolist (line (with-temp-buffer
                    (insert-file-contents file)
                    (split-string (string-remove-suffix "\n" (buffer-string)) "\n")))
      (cond ((string-match "\\`# shown: \\(.+\\)" line)
             (setq shown (match-string 1 line)))
            ((not (string-prefix-p "#" line))
             (push (or shown line) lines)
             (setq shown nil))))
    (nreverse lines)))

(defun bytesmith-test--line-classes ()
  "The classes of the current line, one letter for each character."
  (let ((classes '()))
    (goto-char (line-beginning-position))
    (while (< (point) (line-end-position))
      (push (or (alist-get (get-text-property (point) 'face) bytesmith-test-classes) ??)
            classes)
      (forward-char 1))
    (concat (nreverse classes))))

(ert-deftest bytesmith-mode-shows-the-golden-classes ()
  "Every character of every case has the face of its golden class."
  (let ((mismatches '()))
    (dolist (case (directory-files (getenv "CASES") t "\\.bsm\\'"))
      (with-temp-buffer
        ;; Line ends are detected as when visiting the file: the CRs of a
        ;; file of mixed line ends stay characters.
        (let ((coding-system-for-read 'utf-8))
          (insert-file-contents case))
        (bytesmith-mode)
        (font-lock-ensure)
        (let ((golden (bytesmith-test--golden (concat (file-name-sans-extension case)
                                                      ".classes")))
              (name (file-name-nondirectory case)))
          (goto-char (point-min))
          (unless (= (length golden) (count-lines (point-min) (point-max)))
            (push (format "%s: %d lines, %d in the golden file" name
                          (count-lines (point-min) (point-max)) (length golden))
                  mismatches))
          (dotimes (n (length golden))
            (let ((got (bytesmith-test--line-classes))
                  (expected (nth n golden)))
              (unless (equal got expected)
                (push (format "%s:%d: %S\n  expected %s\n  got      %s" name (1+ n)
                              (buffer-substring-no-properties (line-beginning-position)
                                                              (line-end-position))
                              expected got)
                      mismatches)))
            (forward-line 1)))))
    (should-not (nreverse mismatches))))

(ert-deftest bytesmith-mode-errors-are-shown-as-errors ()
  "An invalid character and a lone minus are shown in the `error' face."
  (dolist (face '(bytesmith-invalid bytesmith-lone-minus))
    (should (eq (face-attribute face :inherit) 'error))))

(ert-deftest bytesmith-mode-is-chosen-for-bsm-files ()
  (with-temp-buffer
    (setq buffer-file-name "/tmp/header.bin.bsm")
    (set-auto-mode)
    (should (eq major-mode 'bytesmith-mode))))

(ert-deftest bytesmith-mode-tab-inserts-a-tab ()
  "TAB ends a label with a TAB character, whatever the line above."
  (with-temp-buffer
    (bytesmith-mode)
    (insert "a long label\tHello\nlabel")
    (let ((last-command-event ?\t))
      (call-interactively (key-binding (kbd "TAB"))))
    (insert "Bye")
    (should (equal (buffer-string) "a long label\tHello\nlabel\tBye"))
    (should indent-tabs-mode)))

(ert-deftest bytesmith-mode-new-line-starts-empty ()
  "RET and C-j start a line with nothing in it, whatever begins the line above.
Blanks carried over would be bytes, and a TAB would make a label."
  (should (default-value 'electric-indent-mode)) ; as Emacs starts
  (dolist (key '("RET" "C-j"))
    (dolist (lead '("  " "\t" " \t "))
      (with-temp-buffer
        (bytesmith-mode)
        (insert lead "label\tHello")
        (let ((last-command-event (aref (kbd key) 0)))
          (call-interactively (key-binding (kbd key))))
        (insert "next")
        (should (equal (list key (buffer-string))
                       (list key (concat lead "label\tHello\nnext"))))))))

(ert-deftest bytesmith-mode-saves-whitespace-as-it-is ()
  "Saving keeps trailing blanks and adds no newline, even where the user's
settings would trim blanks and add one; trailing blanks are shown."
  (let* ((file (make-temp-file "bytesmith-" nil ".bsm" "text\tab  \n\\#C 1 \t"))
         (require-final-newline t)
         (before-save-hook (list #'delete-trailing-whitespace)))
    (unwind-protect
        (with-current-buffer (find-file-noselect file)
          (should (eq major-mode 'bytesmith-mode))
          (should show-trailing-whitespace)
          (goto-char (point-max))
          (insert " ")
          (save-buffer)
          (kill-buffer)
          (with-temp-buffer
            (insert-file-contents-literally file)
            (should (equal (buffer-string) "text\tab  \n\\#C 1 \t "))))
      (delete-file file))))

;;; bytesmith-mode-test.el ends here
