// One input line: its text field cut out and handed to the translator that
// its marker chooses.
#pragma once

#include <cstddef>

#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "description/description.hpp"
#include "numeric/numeric.hpp"

namespace bytesmith {

// Where a line's content ends (its first zero byte) and where its text
// field starts (after the last TAB before that), found in one pass over the
// zero-terminated line, which line_padding readable bytes follow.
struct LineLayout {
    std::size_t content;
    std::size_t field;
};
LineLayout lay_out(const unsigned char* line);

// Translates the len characters at line into out, without its newline.
// line[len] must be writable: it is overwritten with a zero byte; the
// line_padding bytes after it must be readable (see byte_scan.hpp). A zero
// byte inside the line ends its content. A text line is always done; a
// numeric line returns its translator's outcome.
//
// With a description (whose sink out must be), a numeric line that holds a
// character the plain translator cannot read is read again with the
// additions to the format, as line number of the description; then every
// held value that can be computed is patched in.
NumericOutcome translate_line(char* line, std::size_t len, ByteSink& out,
                              Description* description = nullptr, std::uint64_t number = 0);

} // namespace bytesmith
