" Vim filetype detection file
" Language:	bytesmith description, the text that bytesmith(1) turns into bytes
" Maintainer:	bytesmith developers <bytesmith@example.org>
" Last Change:	2026 Dec 12

au BufNewFile,BufRead *.bsm setfiletype bytesmith
