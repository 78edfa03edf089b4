// Computed values of numeric lines: how a value is written, and the integer
// expressions values are computed from.
#pragma once

#include <cstdint>
#include <vector>

namespace bytesmith {

// How a value is written: as a number of the line's current value type, in
// the line's byte order.
struct ValueForm {
    unsigned char type; // C S I L F D, or any other byte, which writes nothing
    bool big_endian;
};

// Bytes a value of the form takes: 1, 2, 4 or 8, or 0 for a type that
// writes nothing.
int form_width(ValueForm form);

// Writes value in the form at o and returns the end. Under C, S, I and L
// the value's low bytes; under F and D the value read as a signed 64-bit
// integer, converted to the nearest single or double. All eight bytes at o
// may be stored (see put_le): a caller leaves room for them.
unsigned char* write_value(unsigned char* o, std::uint64_t value, ValueForm form);

// Reverses the n bytes before o in place: a number written least
// significant byte first becomes the same number in big-endian order.
void reverse_before(unsigned char* o, int n);

// Fills the bytes after the first width bytes at o with copies of them, so
// that copies copies stand at o in all.
void fill_copies(unsigned char* o, std::size_t width, std::uint64_t copies);

// An index into a description's names.
using NameId = std::uint32_t;

// An integer expression in postfix order: constants and names are pushed,
// operators take their operands off the stack. Arithmetic wraps modulo 2 to
// the 64th.
struct Op {
    enum Kind : unsigned char { constant, name, add, subtract, multiply, negate };
    Kind kind;
    std::uint64_t value; // the constant, or the NameId
};
using Expression = std::vector<Op>;

} // namespace bytesmith
