// A listing: each line of a description beside the offset and the bytes it
// made, so that an offset in the output leads back to its line.
//
// Rows, each ending in a newline (the format is stable; bytesmith(1)):
//
//   LINE OFFSET BYTES  SOURCE   a line: its number in six columns, the offset
//                               of its first byte in the whole output (eight
//                               hexadecimal digits, more from 4 GiB on), up
//                               to eight bytes in hexadecimal, and from
//                               column 40 the line as it stands
//   LINE OFFSET BYTES           the same line's further bytes, eight a row
//   ==> NAME <==                before the rows of a file operand
//   ****        ^ column N: M   under a line, a message M about its byte N
//   !    OFFSET BYTES [NOTE]    under a row whose bytes differ from the
//                               compared file's: the file's bytes there
//   :    OFFSET NAME            after a description's last line, for each
//                               name it defined: the offset it marks in
//                               the description
//
// The source column is a multiple of eight, later than 40 when a number
// needs more room, so that the TABs of a line line up as in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <string_view>

#include "bytesmith/bytesmith.hpp"
#include "common/byte_sink.hpp"

namespace bytesmith {

// A line as the listing shows it: its number, its text as read, the bytes
// it made and what is said of it, if anything.
struct ListedLine {
    std::uint64_t number;
    std::string_view text;
    const unsigned char* bytes;
    std::size_t count;
    const Diagnostic* diagnostic;
};

// What a compared file holds at a line's offsets: its bytes there, fewer
// where the file ends, and its name for the rows that show them.
struct ComparedBytes {
    const char* name;
    const unsigned char* bytes;
    std::size_t count;
};

// Appends the row that names the file whose lines follow.
void list_input_name(const char* name, ByteSink& out);

// Appends the rows of a translated line whose first byte lies at offset in
// the whole output. With compared bytes, every row whose bytes differ from
// the file's is followed by a row of the file's bytes; returns whether any
// did.
bool list_line(const ListedLine& line, std::uint64_t offset, const ComparedBytes* compared,
               ByteSink& out);

// Appends the rows of a description's names, in the order of their offsets.
void list_names(const std::vector<Name>& names, ByteSink& out);

// Appends the row that shows a compared file going on past the end of the
// output, at offset: its next bytes, a row's worth at most.
void list_compared_rest(std::uint64_t offset, const ComparedBytes& compared, ByteSink& out);

} // namespace bytesmith
