" Vim filetype plugin file
" Language:	bytesmith description, the text that bytesmith(1) turns into bytes
" Maintainer:	bytesmith developers <bytesmith@example.org>
" Last Change:	2026 Dec 14

if exists("b:did_ftplugin")
  finish
endif
let b:did_ftplugin = 1

let b:undo_ftplugin = "setl et< sts< fixeol< list< lcs< ai< si< cin< inde<"

" Whitespace is data: a TAB ends the label, so a TAB typed must stay one, and
" blanks at the end of a line are bytes.  Show both.
setlocal noexpandtab softtabstop=0
if &g:listchars !~# 'tab:' || &g:listchars !~# 'trail:'
  setlocal listchars=tab:>-,trail:-,nbsp:+
endif
setlocal list

" A new line starts empty: blanks carried over from the line above would be
" bytes, and a TAB would make a label of what is typed after it.
setlocal noautoindent nosmartindent nocindent indentexpr=

" Add no line end that the file did not have: in a file of CR LF lines it
" would bring a CR, which is a byte at the end of a text line.
setlocal nofixendofline
