" Checks that Vim (or Neovim) takes bytesmith's messages to the places they
" name, with the default 'errorformat' and with ":compiler bytesmith". The
" folder $WORK holds the same description as sub/bad.bsm and as bad.bsm,
" and what bytesmith wrote to standard error for each, sub/bad.err and
" bad.err; bytesmith is on the PATH for :make. The mismatches, or nothing,
" are written to the file $REPORT.
"
"   vim -Nu NONE -i NONE -es --cmd 'set rtp^=editors/vim' -S vim_places.vim

set encoding=utf-8
set nomore
" :make echoes nothing of what it runs.
set shellpipe=>%s\ 2>&1
let s:report = []

" The places the messages name, as line, column and the character there:
" a translation error, then invalid input, each after a label and its TAB.
let s:places = [[2, 14, '-'], [3, 16, 'X']]

" Where the cursor is: file, line, column, the character there.
function s:Here()
  return [fnamemodify(bufname(''), ':.'), line('.'), col('.'), getline('.')[col('.') - 1]]
endfunction

function s:Check(what, got, expected)
  if a:got != a:expected
    call add(s:report, a:what . ': ' . string(a:got) . ', not ' . string(a:expected))
  endif
endfunction

" The entries of the quickfix list: [file, line, column] for each valid
" one, the text of each other.
function s:Entries()
  let valid = []
  let others = []
  for e in getqflist()
    if e.valid
      call add(valid, [fnamemodify(bufname(e.bufnr), ':.'), e.lnum, e.col])
    else
      call add(others, e.text)
    endif
  endfor
  return [valid, others]
endfunction

execute 'cd' fnameescape($WORK)
for s:file in ['sub/bad.bsm', 'bad.bsm']
  let s:err = fnamemodify(s:file, ':r') . '.err'
  let s:valid = map(copy(s:places), '[s:file, v:val[0], v:val[1]]')
  let s:at = map(copy(s:places), '[s:file] + v:val')

  " The default 'errorformat' takes each place, and keeps each line before
  " it, "PROG: TEXT on line N" (and the rest of a translation error,
  " ".Line ignored from `...'"), as text that is no valid entry. :cfile,
  " like :make, jumps to the first valid entry, the place; but :cfirst after
  " :cgetfile shows the first entry, the program's line, and stays put.
  enew!
  set errorformat&
  execute 'cgetfile' s:err
  let [s:got, s:others] = s:Entries()
  call s:Check(s:file . ': places', s:got, s:valid)
  call s:Check(s:file . ': lines that are no place', len(s:others), 3)
  call s:Check(s:file . ': the program line', s:others[0] =~# 'bytesmith: Error while translating number on line 2$', 1)
  silent! cfirst
  call s:Check(s:file . ': :cfirst after :cgetfile', [getqflist({'idx': 0}).idx, bufname('')], [1, ''])
  execute 'silent cfile' s:err
  call s:Check(s:file . ': :cfile', s:Here(), s:at[0])
  silent cnext
  call s:Check(s:file . ': :cnext', s:Here(), s:at[1])

  " The compiler's 'errorformat' keeps the places alone.
  enew!
  compiler bytesmith
  execute 'cgetfile' s:err
  call s:Check(s:file . ': places with the compiler', s:Entries(), [s:valid, []])
  silent cfirst
  call s:Check(s:file . ': :cfirst with the compiler', s:Here(), s:at[0])

  " And its :make runs bytesmith on the current file.
  execute 'edit!' fnameescape(s:file)
  compiler bytesmith
  silent make
  call s:Check(s:file . ': :make', s:Here(), s:at[0])
  call s:Check(s:file . ': places after :make', s:Entries(), [s:valid, []])
  silent cnext
  call s:Check(s:file . ': :cnext after :make', s:Here(), s:at[1])
endfor

call writefile(s:report, $REPORT)
qall!
