" Checks Vim's (or Neovim's) highlighting of the editor cases: every
" character's syntax group must stand for its golden class, and link to the
" standard group given here. Also checks that a .bsm file gets the filetype
" and the ftplugin's options, and that a new line is not indented. $CASES names the folder of the cases; the
" mismatches, or nothing, are written to the file $REPORT.
"
"   vim -Nu NONE -i NONE -es --cmd 'set rtp^=editors/vim' -S vim_classes.vim

set encoding=utf-8
" The ":highlight" output read below is English.
silent! language messages C
filetype plugin on
syntax on

" Group: [class, standard group]. Blanks between the items of a numeric line
" have the group of the region around them, or of the blanks before a count
" or a checksum's parenthesis.
let s:groups = {
      \ 'bytesmithLabel': ['l', 'Comment'],
      \ 'bytesmithText': ['t', 'String'],
      \ 'bytesmithEscape': ['e', 'SpecialChar'],
      \ 'bytesmithMarker': ['m', 'PreProc'],
      \ 'bytesmithType': ['y', 'Type'],
      \ 'bytesmithInteger': ['n', 'Number'],
      \ 'bytesmithDecimal': ['f', 'Float'],
      \ 'bytesmithByteEscape': ['b', 'SpecialChar'],
      \ 'bytesmithTypeEscape': ['k', 'Type'],
      \ 'bytesmithNumeric': ['s', ''],
      \ 'bytesmithDecimals': ['s', ''],
      \ 'bytesmithInvalid': ['i', 'Error'],
      \ 'bytesmithLoneMinus': ['z', 'Error'],
      \ 'bytesmithSkipped': ['x', 'Comment'],
      \ 'bytesmithOrder': ['o', 'Operator'],
      \ 'bytesmithRepeat': ['r', 'Operator'],
      \ 'bytesmithPadding': ['p', 'Operator'],
      \ 'bytesmithDefinition': ['d', 'Label'],
      \ 'bytesmithValue': ['v', 'Identifier'],
      \ 'bytesmithChecksum': ['h', 'Function'],
      \ 'bytesmithParen': ['g', 'Delimiter'],
      \ 'bytesmithComma': ['g', 'Delimiter'],
      \ 'bytesmithOperator': ['a', 'Operator'],
      \ 'bytesmithNumber': ['n', 'Number'],
      \ 'bytesmithComment': ['c', 'Comment'],
      \ 'bytesmithInvalidName': ['i', 'Error'],
      \ 'bytesmithCountInvalid': ['i', 'Error'],
      \ 'bytesmithExpression': ['s', ''],
      \ 'bytesmithRange': ['s', ''],
      \ 'bytesmithRangeBlank': ['s', ''],
      \ 'bytesmithCountBlank': ['s', ''],
      \ }

let s:report = []

" The group that a group links to, or "".
function s:LinkOf(group)
  return matchstr(execute('highlight ' . a:group), 'links to \zs\w\+')
endfunction


" The classes that an editor shows, a string for each line of a golden
" file: its class line, or the classes of a note "shown:" before it.
function s:Golden(file)
  let lines = []
  let shown = ''
  for line in readfile(a:file)
    if line =~# '^# shown: '
      let shown = matchstr(line, '^# shown: \zs\S\+')
    elseif line !~# '^#'
      call add(lines, shown != '' ? shown : line)
      let shown = ''
    endif
  endfor
  return lines
endfunction

" The classes of line l, one letter for each character; ? for a group that
" stands for no class.
function s:Classes(l)
  let text = getline(a:l)
  let classes = ''
  for i in range(strchars(text))
    let id = synID(a:l, byteidx(text, i) + 1, 1)
    let classes .= get(s:groups, synIDattr(id, 'name'), ['?'])[0]
  endfor
  return classes
endfunction

for s:case in glob($CASES . '/*.bsm', 0, 1)
  execute 'edit' fnameescape(s:case)
  let s:name = expand('%:t')
  if &filetype !=# 'bytesmith'
    call add(s:report, s:name . ': filetype is "' . &filetype . '"')
  endif
  if &expandtab || &fixendofline || !&list
    call add(s:report, s:name . ': expandtab, fixendofline or nolist set')
  endif
  let s:golden = s:Golden(fnamemodify(s:case, ':r') . '.classes')
  if len(s:golden) != line('$')
    call add(s:report, printf('%s: %d lines, %d in the golden file', s:name, line('$'),
          \ len(s:golden)))
  endif
  for s:l in range(1, min([line('$'), len(s:golden)]))
    let s:got = s:Classes(s:l)
    if s:got !=# s:golden[s:l - 1]
      call extend(s:report, [printf('%s:%d: %s', s:name, s:l, strtrans(getline(s:l))),
            \ '  expected ' . s:golden[s:l - 1], '  got      ' . s:got])
    endif
  endfor
endfor

" A new line starts empty, whatever begins the line before it and whatever
" indenting the user's settings ask for: blanks copied into it would be
" bytes, and a TAB would make a label of what follows.
set autoindent smartindent cindent
for s:lead in ['  ', "\t", " \t "]
  execute 'edit!' fnameescape(tempname() . '.bsm')
  execute "normal! i" . s:lead . "label\tHello {\<CR>typed\<Esc>onext"
  if getline(1, '$') !=# [s:lead . "label\tHello {", 'typed', 'next']
    call add(s:report, 'a new line after ' . string(s:lead) . ' is indented: '
          \ . string(getline(1, '$')))
  endif
  " The options come back when the file type goes.
  setlocal filetype=text
  if !&autoindent || !&smartindent || !&cindent
    call add(s:report, 'b:undo_ftplugin leaves indenting off')
  endif
endfor
set noautoindent nosmartindent nocindent

" The links, now that the syntax is loaded.
for [s:group, s:entry] in items(s:groups)
  if s:entry[1] != '' && s:LinkOf(s:group) !=# s:entry[1]
    call add(s:report, s:group . ' links to "' . s:LinkOf(s:group) . '", not ' . s:entry[1])
  endif
endfor

call writefile(s:report, $REPORT)
qall!
