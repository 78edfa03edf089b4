;;; bytesmith-mode-test.el --- ERT tests of bytesmith-mode  -*- lexical-binding: t; -*-

;; Run by emacs_test.sh:
;;   CASES=tests/editors/cases BYTESMITH=build/test/bytesmith emacs -Q --batch \
;;     -L editors/emacs -l tests/editors/bytesmith-mode-test.el \
;;     -f ert-run-tests-batch-and-exit

;;; Code:

(require 'ert)
(require 'bytesmith-mode)
(require 'compile)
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

(defconst bytesmith-test-bad-description
  "magic\tGIF89a\nheader\t\\#S 1 -x 2\nsize\t\\#C 1 2 3 X 4\n"
  "A translation error on line 2 and invalid input on line 3, each after a label.")

(defun bytesmith-test--places (compilation)
  "The places that `next-error' goes to from the start of COMPILATION.
Each is the file relative to the folder of COMPILATION, the line,
the column counted from 1 and the character there."
  (let ((places '())
        (dir (buffer-local-value 'default-directory compilation)))
    (with-current-buffer compilation
      (goto-char (point-min)))
    (setq next-error-last-buffer compilation)
    (condition-case nil
        (dotimes (_ 5)
          (next-error)
          (with-current-buffer (window-buffer)
            (let ((point (window-point)))
              (push (list (file-relative-name buffer-file-name dir)
                          (line-number-at-pos point)
                          (save-excursion
                            (goto-char point)
                            (1+ (- point (line-beginning-position))))
                          (char-after point))
                    places))))
      (error nil))
    (nreverse places)))

(ert-deftest bytesmith-mode-next-error-goes-to-the-places ()
  "`next-error' goes to the places of bytesmith's messages, and only there.
Each message about a line is \"PROG: TEXT on line N\", which
compilation-mode takes for no error, then FILE:LINE:COLUMN: TEXT,
whose column counts a TAB as one.  The description is named as
sub/bad.bsm and as bad.bsm, and the program by its path and as
bytesmith, found on the PATH."
  (let ((program (getenv "BYTESMITH")))
    (skip-unless program)
    (let* ((dir (file-name-as-directory (make-temp-file "bytesmith-" t)))
           (default-directory dir)
           (process-environment (cons (concat "PATH=" dir "bin:" (getenv "PATH"))
                                      process-environment))
           (compilation-ask-about-save nil)
           (buffers (buffer-list)))
      (unwind-protect
          (progn
            (make-directory "sub")
            (make-directory "bin")
            (make-symbolic-link program "bin/bytesmith")
            (dolist (file '("sub/bad.bsm" "bad.bsm"))
              (write-region bytesmith-test-bad-description nil file)
              (dolist (command (list (shell-quote-argument program) "bytesmith"))
                (let* ((compilation (compile (format "%s -o /dev/null %s" command file)))
                       (process (get-buffer-process compilation)))
                  ;; The process may have ended before all its output
                  ;; was read: wait for the line compilation-mode ends
                  ;; the buffer with, which comes after the output.
                  (with-timeout (60 (error "The compilation did not end"))
                    (while (not (with-current-buffer compilation
                                  (save-excursion
                                    (goto-char (point-max))
                                    (re-search-backward
                                     "^Compilation \\(finished\\|exited\\)" nil t))))
                      (accept-process-output process 0.1)))
                  ;; As text, which ERT shows in full when they differ.
                  (should (equal (format "%s %s: %S" command file
                                         (bytesmith-test--places compilation))
                                 (format "%s %s: %S" command file
                                         `((,file 2 14 ?-) (,file 3 16 ?X))))))
                (with-current-buffer (find-buffer-visiting file)
                  (should (eq major-mode 'bytesmith-mode))))))
        (dolist (buffer (buffer-list))
          (unless (memq buffer buffers)
            (let ((kill-buffer-query-functions nil))
              (kill-buffer buffer))))
        (delete-directory dir t)))))

;;; bytesmith-mode-test.el ends here
