# Takes the example of README.md's section "As a C++ library" out of it, as
# the build of the test suite runs it: the first ```cpp block of the
# section goes to SOURCE, and the first plain ``` block after it, the output
# the README says the example prints, to OUTPUT.
#
#   cmake -DREADME=README.md -DSOURCE=example.cpp -DOUTPUT=example.out -P readme_example.cmake

set(heading "## As a C++ library\n")
file(READ ${README} text)
string(FIND "${text}" "\n${heading}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no section \"${heading}\"")
endif()
string(LENGTH "\n${heading}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${text}" ${start} -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()

# Cuts the first block opened by the line "```<opening>" out of section,
# into variable out, and leaves section with what follows the block.
function(take_block opening out)
  string(FIND "${section}" "\n```${opening}\n" begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "the section \"${heading}\" of ${README} has no block ```${opening}")
  endif()
  string(LENGTH "\n```${opening}\n" length)
  math(EXPR begin "${begin} + ${length}")
  string(SUBSTRING "${section}" ${begin} -1 rest)
  string(FIND "${rest}" "```\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "a block ```${opening} of ${README} does not end")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} block)
  math(EXPR end "${end} + 3")
  string(SUBSTRING "${rest}" ${end} -1 rest)
  set(${out} "${block}" PARENT_SCOPE)
  set(section "${rest}" PARENT_SCOPE)
endfunction()

take_block(cpp source)
take_block("" output)
file(WRITE ${SOURCE} "${source}")
file(WRITE ${OUTPUT} "${output}")
