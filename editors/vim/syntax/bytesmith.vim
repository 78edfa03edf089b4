" Vim syntax file
" Language:	bytesmith description, the text that bytesmith(1) turns into bytes
" Maintainer:	bytesmith developers <bytesmith@example.org>
" Last Change:	2026 Dec 15
" Notes:	the format is described in bytesmith(5)

" quit when a syntax file was already loaded
if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

" Everything up to and including the last TAB of a line is a label.  The rest,
" the field, starts after that TAB or, in a line without one, at its start;
" it is a numeric line when it starts with \#, a text line otherwise.

" Text lines: characters as they stand, caret notation and backslash escapes.
syn match bytesmithText		"\%(^\|\t\)\@<=\%([^\t]*$\)\@=\%(\\#\)\@!.\+" contains=bytesmithEscape
syn match bytesmithEscape	contained "\\\%(x\x*\|\o\{1,3}\|.\)\="
syn match bytesmithEscape	contained "\^.\="

" Numeric lines are read item by item.  At the same column the item defined
" last wins, so anything that starts no item is invalid.  White space is
" C's: blank, TAB, CR, VT and FF.
syn match bytesmithInvalid	contained "[^ \t\r\x0b\x0c]"

" Integers, under C S I L or a type escape: a minus sign may have white
" space after it.  A minus with white space and then something that is no
" digit reads as zero; a minus with nothing after it, or with something
" other than a digit or white space right after it, makes bytesmith skip
" the rest of the line.
syn match bytesmithInteger	contained "\%(-[ \t\r\x0b\x0c]*\)\=\%(0[xX]\%(0[xX]\)\=\x*\|0[bB]\%(0[bB]\)\=[01,]*\|\d\+\)"
syn match bytesmithInteger	contained "-[ \t\r\x0b\x0c]\+[^ \t\r\x0b\x0c0-9]\@="
syn match bytesmithLoneMinus	contained "-\%([ \t\r\x0b\x0c]*$\|[^ \t\r\x0b\x0c0-9]\)\@=" nextgroup=bytesmithSkipped
syn match bytesmithSkipped	contained ".*"

" Decimals, under F and D: a minus alone is a number too, and an exponent
" marker without digits after it belongs to what follows.
syn match bytesmithDecimal	contained "\%(-\|\d\@=\)\d*\%(\.\d*\)\=\%([eEdD][-+]\=\d\+\)\="

syn match bytesmithType		contained "[CSILFD]"
syn match bytesmithByteEscape	contained "\\\%(x\x*\|\o\{1,3}\)\="
syn match bytesmithTypeEscape	contained "\\#."

" The additions: byte order, repeats, padding, names, computed values,
" checksums and comments.  They start where the items above do not, and at
" a name's start the last that matches wins: a name is used, defined by a
" colon right after it, or, right before a parenthesis, invalid unless it
" names a checksum, whose parenthesis may come after white space.  Where a
" count is due, anything that the items defined after this do not start is
" invalid.
syn match bytesmithCountInvalid	contained "[^ \t\r\x0b\x0c]"
syn match bytesmithOrder	contained "[<>]"
syn match bytesmithComment	contained ";.*"
syn match bytesmithValue	contained "[a-z_][A-Za-z0-9_]*\|\$"
syn match bytesmithDefinition	contained "[a-z_][A-Za-z0-9_]*:"
syn match bytesmithInvalidName	contained "[a-z_][A-Za-z0-9_]*\ze("
syn match bytesmithChecksum	contained "\%(crc32\|adler32\|inet\)\%([ \t\r\x0b\x0c]*(\)\@=" nextgroup=bytesmithRangeBlank,bytesmithRange
syn match bytesmithRangeBlank	contained "[ \t\r\x0b\x0c]\+" nextgroup=bytesmithRange

" A checksum's range: two ends, each a name or $, between parentheses.
syn region bytesmithRange	contained matchgroup=bytesmithParen start="(" end=")" contains=bytesmithInvalid,bytesmithValue,bytesmithComma
syn match bytesmithComma	contained ","

" An expression: integers without a sign, names, $, the operators + - *
" and parentheses, at any depth.
syn region bytesmithExpression	contained matchgroup=bytesmithParen start="(" end=")" contains=bytesmithInvalid,bytesmithNumber,bytesmithValue,bytesmithOperator,bytesmithExpression
syn match bytesmithOperator	contained "[-+*]"
syn match bytesmithNumber	contained "0[xX]\%(0[xX]\)\=\x*\|0[bB]\%(0[bB]\)\=[01,]*\|\d\+"

" The count of a repeat, and the value of padding, is one of these, after
" white space if any; anything else there is invalid, a minus sign too.
syn match bytesmithRepeat	contained "\*" nextgroup=@bytesmithCount
syn match bytesmithPadding	contained "[@%]" nextgroup=@bytesmithCount
syn match bytesmithCountBlank	contained "[ \t\r\x0b\x0c]\+" nextgroup=bytesmithCountInvalid,bytesmithNumber,bytesmithValue,bytesmithExpression
syn cluster bytesmithCount	contains=bytesmithCountBlank,bytesmithCountInvalid,bytesmithNumber,bytesmithValue,bytesmithExpression

syn cluster bytesmithAdditions	contains=bytesmithOrder,bytesmithComment,bytesmithValue,bytesmithDefinition,bytesmithInvalidName,bytesmithChecksum,bytesmithExpression,bytesmithRepeat,bytesmithPadding

" The numbers after F or D, or a type escape to them, are decimals until
" the next integer type; a digit of a byte escape is not a type letter.
syn region bytesmithDecimals	contained matchgroup=bytesmithType start="[FD]" matchgroup=bytesmithTypeEscape start="\\#[FD]" matchgroup=NONE end="\%([CSIL]\|\\#\)\@=" end="$" contains=bytesmithInvalid,bytesmithDecimal,bytesmithType,bytesmithByteEscape,@bytesmithAdditions

" A numeric line: the marker, then items to the end of the line, where
" keepend ends it even though the decimals inside it end there too.
syn region bytesmithNumeric	matchgroup=bytesmithMarker start="\%(^\|\t\)\@<=\%([^\t]*$\)\@=\\#" end="$" keepend contains=bytesmithInvalid,bytesmithInteger,bytesmithLoneMinus,bytesmithType,bytesmithByteEscape,bytesmithTypeEscape,bytesmithDecimals,@bytesmithAdditions

" Last, so that it wins at the start of a line.
syn match bytesmithLabel	"^.*\t"

hi def link bytesmithLabel	Comment
hi def link bytesmithText	String
hi def link bytesmithEscape	SpecialChar
hi def link bytesmithMarker	PreProc
hi def link bytesmithType	Type
hi def link bytesmithTypeEscape	Type
hi def link bytesmithInteger	Number
hi def link bytesmithDecimal	Float
hi def link bytesmithByteEscape	SpecialChar
hi def link bytesmithInvalid	Error
hi def link bytesmithLoneMinus	Error
hi def link bytesmithSkipped	Comment
hi def link bytesmithOrder	Operator
hi def link bytesmithRepeat	Operator
hi def link bytesmithPadding	Operator
hi def link bytesmithDefinition	Label
hi def link bytesmithValue	Identifier
hi def link bytesmithChecksum	Function
hi def link bytesmithParen	Delimiter
hi def link bytesmithComma	Delimiter
hi def link bytesmithOperator	Operator
hi def link bytesmithNumber	Number
hi def link bytesmithComment	Comment
hi def link bytesmithInvalidName	Error
hi def link bytesmithCountInvalid	Error

let b:current_syntax = "bytesmith"

let &cpo = s:cpo_save
unlet s:cpo_save

" vim: ts=8
