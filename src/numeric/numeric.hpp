// Numeric lines: numbers written in binary under type letters, mixed with
// byte escapes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"

namespace bytesmith {

enum class NumericStatus {
    done,              // the whole line was translated
    translation_error, // a minus sign with no number after it: rest of the line abandoned
    invalid_input,     // a character that cannot start anything: translation must stop
    description_error,      // names, offsets or values do not fit: the description tells why; stop
    stopped,           // writing out a long line's bytes failed: stop
};

struct NumericOutcome {
    NumericStatus status;
    // For a translation error, the rest of the line that is ignored; for
    // invalid input, the offending character; for a description error, the
    // character the problem was found at. Null when done.
    const char* where;
};

class Description;

// A line of a description whose additions are read: the state of the
// description, the line's number and the start of the whole line, from
// which columns are counted.
struct LineOfDescription {
    Description& description;
    std::uint64_t number;
    const char* text;
};

// Most bytes a numeric line of len characters can write: every item consumes
// at least one character and writes at most eight bytes.
constexpr std::size_t max_numeric_bytes(std::size_t len) {
    return 8 * len;
}

// Translates one numeric line, given as the zero-terminated text after its
// marker of len characters followed by line_padding readable bytes (see
// byte_scan.hpp), and appends its bytes to out. Bytes written
// before an error stay in out.
NumericOutcome translate_numbers(const char* text, std::size_t len, ByteSink& out);

// The same, reading every item on its own, never a run of them a window at
// a time: the reference that the tests and fuzzers hold the run readers to.
NumericOutcome translate_numbers_one_by_one(const char* text, std::size_t len, ByteSink& out);

// The same with the additions to the format: byte order, repeats, padding,
// names, computed values and comments, into the sink of the line's description.
// A line without them gives what translate_numbers gives.
NumericOutcome translate_numbers(const char* text, std::size_t len, const LineOfDescription& line);

// The class of each of the len characters of a numeric line after its
// marker (see class_marks.hpp) into classes, as the translator reads them:
// with the additions when given a description, whose names it declares but
// never defines; the line is read to its end past invalid characters. text
// is followed by line_padding readable bytes, as for translate_numbers.
void classify_numbers(const char* text, std::size_t len, Description* description, char* classes);

// Translates a numeric line in place in the input buffer, without cutting
// it out first: text is what follows its marker, data_end the end of the
// buffer's data, where a zero byte and line_padding readable bytes follow.
// Returns the character after the line's newline, with the line's bytes
// appended to out, or null when the line must be cut out and given to
// translate_line after all, with nothing appended: at a TAB or a zero byte
// before the newline, at an error, and before anything that could read past
// the newline. Nothing in the buffer is changed. A line done here gives the
// bytes that translate_line gives for it.
const char* translate_numbers_in_place(const char* text, const char* data_end, ByteSink& out);

} // namespace bytesmith
