#include "numeric/numeric.hpp"

#include <bit>
#include <cstdint>

#include "common/byte_order.hpp"
#include "common/byte_scan.hpp"
#include "common/char_class.hpp"
#include "numeric/additions.hpp"
#include "numeric/class_marks.hpp"
#include "numeric/number_runs.hpp"
#include "readers/eight_digits.hpp"
#include "readers/hex_digits.hpp"
#include "readers/readers.hpp"

namespace bytesmith {
namespace {

using Cursor = const unsigned char*;

// Width of an integer value type; any type byte but the four integer
// letters (and F and D, read elsewhere) writes nothing.
int integer_width(unsigned char type) {
    switch (type) {
    case 'C':
        return 1;
    case 'S':
        return 2;
    case 'I':
        return 4;
    case 'L':
        return 8;
    default:
        return 0;
    }
}

// How a line's items end. A line cut out of the input ends at its zero
// byte. A line translated in place in the input buffer ends at its newline;
// a TAB or a zero byte there would change where its field starts or its
// content ends, so it stops at them, and at anything that needs a message,
// and the line is cut out after all.
enum class LineEnd { zero_byte, newline };

// What a character can start, looked up once per item.
enum class Start : unsigned char { other, space, number, type, escape, end, cut };

struct StartTable {
    Start start[256];
    constexpr explicit StartTable(LineEnd line_end) : start() {
        for (int i = 0; i < 256; ++i) {
            auto c = static_cast<unsigned char>(i);
            start[c] = is_space(c) ? Start::space : is_digit(c) ? Start::number : Start::other;
        }
        start[static_cast<unsigned char>('-')] = Start::number;
        for (const char* t = "CDFILS"; *t != '\0'; ++t) {
            start[static_cast<unsigned char>(*t)] = Start::type;
        }
        start[static_cast<unsigned char>('\\')] = Start::escape;
        start[0] = Start::end;
        if (line_end == LineEnd::newline) {
            start[static_cast<unsigned char>('\n')] = Start::end;
            start[static_cast<unsigned char>('\t')] = Start::cut;
            start[0] = Start::cut;
        }
    }
};
template <LineEnd End> constexpr StartTable start_table{End};

// The decimal reader's NaN (nan_bits) converted to single precision on x86-64.
constexpr std::uint32_t single_nan_bits = 0xFFC00000u;

// A number under F or D: the decimal reader sees the minus sign itself and
// always consumes at least one character.
Cursor write_decimal(Cursor p, unsigned char type, unsigned char** o) {
    const char* end = nullptr;
    double value = strtod(reinterpret_cast<const char*>(p), &end);
    if (type == 'F') {
        // Round to nearest, ties to even. Processors convert a NaN each
        // their own way: the single is x86-64's, as the double is.
        std::uint32_t bits = value != value ? single_nan_bits
                                            : std::bit_cast<std::uint32_t>(static_cast<float>(value));
        *o = put_le(*o, bits, 4);
    } else {
        *o = put_le(*o, std::bit_cast<std::uint64_t>(value), 8);
    }
    return reinterpret_cast<Cursor>(end);
}

// A number under an integer type, or under a type that writes nothing,
// stored in width bytes. Returns the first character after it, or null when
// a minus sign has no number after it.
[[gnu::always_inline]] inline Cursor write_integer(Cursor p, Cursor limit, int width,
                                                  bool stop_at_space, unsigned char** o) {
    bool negative = *p == '-';
    Cursor start = p + negative;
    std::uint64_t value;
    Cursor end;
    if (static_cast<unsigned char>(*start - '1') < 9) {
        // A plain decimal number, the common case: read in place.
        end = read_decimal_padded(start, limit, &value);
    } else if (starts_hex_prefix(start) && !starts_hex_prefix(start + 2)) {
        end = read_hex_padded(start + 2, &value);
    } else {
        if (stop_at_space && is_space(*start)) {
            return nullptr;
        }
        const char* stop = nullptr;
        value = read_integer(reinterpret_cast<const char*>(start),
                             reinterpret_cast<const char*>(limit), &stop);
        end = reinterpret_cast<Cursor>(stop);
        if (end == start) {
            return nullptr;
        }
    }
    *o = put_le(*o, negative ? 0 - value : value, width);
    return end;
}

// Byte escapes after the backslash at p[-1]: "\x" and hexadecimal digits,
// or one to three octal digits. Anything else writes a zero byte and
// consumes only the backslash. Returns the first character not consumed.
Cursor write_byte_escape(Cursor p, unsigned char** o) {
    std::uint64_t value = 0;
    if (*p == 'x') {
        p = read_hex_digits(p + 1, 0, &value);
    } else if (is_octal_digit(*p)) {
        value = *p++ - '0';
        for (int i = 0; i < 2 && is_octal_digit(*p); ++i, ++p) {
            value = value * 8 + (*p - '0');
        }
    }
    *(*o)++ = static_cast<unsigned char>(value);
    return p;
}

// Where and why the item loop stopped.
enum class Stop { end, translation_error, invalid_input, cut, addition };
struct Stopped {
    Stop stop;
    Cursor at; // the line's end, the minus sign or the offending character
};

// How the items of a line are read: the first number or byte escape may
// start a run read a window at a time (number_runs.hpp), or every item is
// read on its own, the reference the run readers are tested against; or
// every item on its own, and the additions too (additions.hpp).
enum class Items { with_runs, one_by_one, with_additions };

// The items from p to the end of the line, where whole words may be read
// up to limit, written from o on. The additions are read by add, when
// given. With marks, each item's characters get their class, and the line
// is read to its end past every invalid character, as if it were not there.
template <LineEnd End, Items Read = Items::with_runs, bool Classify = false>
Stopped translate_items(Cursor p, Cursor limit, unsigned char*& o, Additions* add = nullptr,
                        const ClassMarks* marks = nullptr) {
    constexpr bool in_place = End == LineEnd::newline;
    constexpr bool extended = Read == Items::with_additions;
    auto mark = [&](Cursor from, Cursor to, char c) {
        if constexpr (Classify) {
            marks->mark(from, to, c);
        }
    };
    // The value type, and what follows from it: kept apart because the type
    // changes far less often than they are used.
    unsigned char type = 'I';
    int width = integer_width(type);
    bool floating = false;
    auto set_type = [&](unsigned char t) {
        type = t;
        width = integer_width(t);
        floating = t == 'F' || t == 'D';
    };
    // A table is a run from its first number on: past the line's leading
    // blanks and type letters, a first number or byte escape is tried as
    // the start of a run, and from there the line is read one item at a
    // time, which costs less where items of every kind come mixed.
    if constexpr (Read == Items::with_runs) {
        for (;; ++p) {
            Start leading = start_table<End>.start[*p];
            if (leading == Start::type) {
                set_type(*p);
            } else if (*p != ' ') {
                if ((leading == Start::number && !floating) || leading == Start::escape) {
                    p = write_run(p, width, &o);
                }
                break;
            }
        }
    }
    for (;;) {
        while (*p == ' ') { // the usual separator, skipped before the dispatch
            mark(p, p + 1, 's');
            ++p;
        }
        unsigned char c = *p;
        Start start_kind = start_table<End>.start[c];
        // Numbers come first: the test for them is the one branch most items
        // take. In place, a minus sign before white space is left to the cut
        // line, since the general reader would skip the newline too.
        if (start_kind == Start::number && !floating) {
            if constexpr (extended) {
                add->item_starts(o);
            }
            Cursor end = write_integer(p, limit, width, in_place, &o);
            if (end == nullptr) {
                if constexpr (Classify) {
                    // The minus sign, and the rest of the line it makes ignored.
                    mark(p, p + 1, 'z');
                    Cursor rest = p + 1;
                    while (*rest != '\0') {
                        ++rest;
                    }
                    mark(p + 1, rest, 'x');
                }
                return {in_place ? Stop::cut : Stop::translation_error, p};
            }
            if constexpr (extended) {
                add->number_written(o, width);
            }
            mark(p, end, 'n');
            p = end;
            continue;
        }
        // The rest one by one, by how often they come, a type letter most
        // often: as a switch they became a table jump, predicted worse.
        if (start_kind == Start::type) {
            if constexpr (extended) {
                add->no_item();
            }
            set_type(c);
            mark(p, p + 1, 'y');
            ++p;
            continue;
        }
        if (start_kind == Start::escape) {
            if (p[1] == '#' && p[2] != '\0') {
                // In place, a newline or TAB would become the type instead of
                // ending the line or the field, as in the cut line.
                if (in_place && (p[2] == '\n' || p[2] == '\t')) {
                    return {Stop::cut, p};
                }
                if constexpr (extended) {
                    add->no_item();
                }
                set_type(p[2]); // the type escape: any byte becomes the value type
                mark(p, p + 3, 'k');
                p += 3;
                continue;
            }
            if constexpr (extended) {
                add->item_starts(o);
            }
            Cursor escape = p;
            p = write_byte_escape(p + 1, &o);
            mark(escape, p, 'b');
            continue;
        }
        if (start_kind == Start::space) {
            mark(p, p + 1, 's');
            ++p;
            continue;
        }
        if (start_kind == Start::number) {
            if constexpr (extended) {
                add->item_starts(o);
            }
            Cursor decimal = p;
            p = write_decimal(p, type, &o);
            if constexpr (extended) {
                add->number_written(o, type == 'F' ? 4 : 8);
            }
            mark(decimal, p, 'f');
            continue;
        }
        if (start_kind == Start::end) {
            return {Stop::end, p};
        }
        if (in_place) {
            return {Stop::cut, p};
        }
        if constexpr (extended) {
            Cursor next = add->read(p, type, o);
            if (next != nullptr) {
                p = next;
                continue;
            }
            if constexpr (!Classify) {
                return {Stop::addition, add->where()};
            }
            p = add->where(); // what an addition could not read is invalid
        }
        if constexpr (Classify) {
            mark(p, p + 1, 'i');
            ++p;
            continue;
        }
        return {Stop::invalid_input, p};
    }
}

// Where a line's items stopped, as its outcome.
NumericOutcome outcome_of(Stopped stopped, const Additions* add) {
    auto at = reinterpret_cast<const char*>(stopped.at);
    switch (stopped.stop) {
    case Stop::translation_error:
        return {NumericStatus::translation_error, at + 1};
    case Stop::invalid_input:
        return {NumericStatus::invalid_input, at};
    case Stop::addition:
        return {add->status(), at};
    case Stop::end:
    case Stop::cut:
        break;
    }
    return {NumericStatus::done, nullptr};
}

template <Items Read>
NumericOutcome translate_cut_line(const char* text, std::size_t len, ByteSink& out) {
    auto p = reinterpret_cast<Cursor>(text);
    // The zero byte and the padding after it: whole words may be read.
    auto limit = reinterpret_cast<Cursor>(text + len + 1 + line_padding);
    unsigned char* o = out.reserve(max_numeric_bytes(len));
    Stopped stopped = translate_items<LineEnd::zero_byte, Read>(p, limit, o);
    out.commit(o);
    return outcome_of(stopped, nullptr);
}

} // namespace

NumericOutcome translate_numbers(const char* text, std::size_t len, ByteSink& out) {
    return translate_cut_line<Items::with_runs>(text, len, out);
}

NumericOutcome translate_numbers_one_by_one(const char* text, std::size_t len, ByteSink& out) {
    return translate_cut_line<Items::one_by_one>(text, len, out);
}

NumericOutcome translate_numbers(const char* text, std::size_t len, const LineOfDescription& line) {
    auto p = reinterpret_cast<Cursor>(text);
    auto end = reinterpret_cast<Cursor>(text + len);
    auto limit = reinterpret_cast<Cursor>(text + len + 1 + line_padding);
    ByteSink& out = line.description.sink();
    Additions add(line.description, line.number, line.text, end, limit);
    // Additions that write more than a number (repeats, padding) make room
    // of their own, and leave this much again for the items after them.
    unsigned char* o = out.reserve(max_numeric_bytes(len));
    Stopped stopped = translate_items<LineEnd::zero_byte, Items::with_additions>(p, limit, o, &add);
    if (stopped.stop != Stop::addition || add.status() != NumericStatus::stopped) {
        out.commit(o);
    }
    return outcome_of(stopped, &add);
}

void classify_numbers(const char* text, std::size_t len, Description* description, char* classes) {
    auto p = reinterpret_cast<Cursor>(text);
    auto limit = reinterpret_cast<Cursor>(text + len + 1 + line_padding);
    const ClassMarks marks{p, classes};
    if (description == nullptr) {
        ByteSink scratch; // the bytes are read and dropped
        unsigned char* o = scratch.reserve(max_numeric_bytes(len));
        translate_items<LineEnd::zero_byte, Items::one_by_one, true>(p, limit, o, nullptr, &marks);
        return;
    }
    // The additions write into the description's sink; what the line
    // writes there is dropped again.
    ByteSink& sink = description->sink();
    std::size_t before = sink.size();
    unsigned char* o = sink.reserve(max_numeric_bytes(len));
    Additions add(*description, 0, text, reinterpret_cast<Cursor>(text + len), limit, &marks);
    translate_items<LineEnd::zero_byte, Items::with_additions, true>(p, limit, o, &add, &marks);
    sink.truncate(before);
}

const char* translate_numbers_in_place(const char* text, const char* data_end, ByteSink& out) {
    auto p = reinterpret_cast<Cursor>(text);
    auto limit = reinterpret_cast<Cursor>(data_end + 1 + line_padding);
    // The line ends before data_end, so this is room for all its bytes.
    unsigned char* o = out.reserve(max_numeric_bytes(static_cast<std::size_t>(data_end - text)));
    Stopped stopped = translate_items<LineEnd::newline>(p, limit, o);
    if (stopped.stop != Stop::end) {
        return nullptr; // nothing is committed
    }
    out.commit(o);
    return reinterpret_cast<const char*>(stopped.at + 1);
}

} // namespace bytesmith
