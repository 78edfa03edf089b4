" Vim compiler file
" Compiler:	bytesmith, which turns descriptions into bytes
" Maintainer:	bytesmith developers <bytesmith@example.org>
" Last Change:	2026 Dec 15
" Notes:	:compiler bytesmith, then :make checks the current description

if exists("current_compiler")
  finish
endif
let current_compiler = "bytesmith"

if exists(":CompilerSet") != 2		" older Vim always used :setlocal
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

" The bytes are thrown away: what is left are the messages.
CompilerSet makeprg=bytesmith\ -o\ /dev/null\ --\ %:S

" Each message about a line comes twice: "PROG: TEXT on line N", then its
" place, "FILE:LINE:COLUMN: TEXT" (a line of --compare has no column).  Only
" the places are kept; the column counts bytes, a TAB as one, as %c does.
CompilerSet errorformat=%f:%l:%c:\ %m,%f:%l:\ %m,%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
