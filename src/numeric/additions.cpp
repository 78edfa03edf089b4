/*
 * Reads the parts that the additions to the numeric format add to a line: comments, byte-order
 * marks, name definitions, computed values, checksums, repeats and padding. `read` is the entry
 * point for one part: it dispatches on the part's first character and returns a cursor past it, or
 * nullptr after `fail` has recorded a status and a place. Expressions are parsed by recursive
 * descent into postfix order and evaluated by the description. A value that cannot be computed yet
 * is written as zeros and held at its sink position, so that it can be patched later. While
 * classifying, spans are only passed to `mark` with a letter for their kind, and nothing is
 * defined, evaluated or written.
 */
#include "numeric/additions.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/char_class.hpp"
#include "readers/readers.hpp"

namespace bytesmith {
namespace {

using Cursor = Additions::Cursor;

// A name begins with a lowercase letter or an underscore; capitals and digits may only continue
// it, so "Crc" is no name here.
bool starts_name(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
}

bool continues_name(unsigned char c) {
    return starts_name(c) || (c >= 'A' && c <= 'Z') || is_digit(c);
}

// These three spellings are reserved: used as a value, a range end or a definition, they are
// refused unless only classifying.
std::optional<ChecksumKind> checksum_named(std::string_view name) {
    if (name == "crc32") {
        return ChecksumKind::crc32;
    }
    if (name == "adler32") {
        return ChecksumKind::adler32;
    }
    if (name == "inet") {
        return ChecksumKind::inet;
    }
    return std::nullopt;
}

// The characters from `from` up to, but not including, `to`.
std::string_view spelt(Cursor from, Cursor to) {
    return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

// Parentheses and minus signs nested deeper than this are refused, so that
// no line can exhaust the stack.
constexpr int max_depth = 256;

// Bytes a repeat or padding writes between two chances to write them out.
constexpr std::size_t copy_chunk = std::size_t{64} * 1024;

// Lowercase hexadecimal after "0x": 4096 gives "0x1000". The largest value takes 18 characters,
// which fit in the 24 bytes.
std::string hex_offset(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIx64, v);
    return text;
}

} // namespace

// Columns count from one: a cursor at the line's first character gives column 1.
Place Additions::place(Cursor p) const {
    return {number_, static_cast<std::size_t>(reinterpret_cast<const char*>(p) - line_) + 1};
}

// Each reader returns this nullptr at once and its callers pass it up, so `status_` and `where_`
// describe the failure that ended the read.
Cursor Additions::fail(NumericStatus status, Cursor where) {
    status_ = status;
    where_ = where;
    return nullptr;
}

// The message goes to the description at the cursor's line and column before the read fails as a
// description error.
Cursor Additions::problem(Cursor where, std::string text) {
    description_.report(place(where), std::move(text));
    return fail(NumericStatus::description_error, where);
}

Cursor Additions::name_end(Cursor p) const {
    while (continues_name(*p)) {
        ++p;
    }
    return p;
}

// A run of blanks is marked 's' even when it is empty.
Cursor Additions::skip_blanks(Cursor p) const {
    // The line ends in a zero byte, which is no white space.
    Cursor from = p;
    while (is_space(*p)) {
        ++p;
    }
    mark(from, p, 's');
    return p;
}

// Requires `c` after any blanks and marks it 'g', as parentheses are.
Cursor Additions::delimiter(Cursor p, unsigned char c) {
    p = skip_blanks(p);
    if (*p != c) {
        return invalid(p);
    }
    mark(p, p + 1, 'g');
    return p + 1;
}

// Operands are pushed before their operator, so "1+2*3" gives 1 2 3 * + and "a-b-c" gives a b - c
// -, which groups from the left. A failing right operand is caught at the top of the loop.
Cursor Additions::read_sum(Cursor p, std::uint64_t here, Expression& e, int depth) {
    p = read_product(p, here, e, depth);
    for (;;) {
        if (p == nullptr) {
            return nullptr;
        }
        Cursor q = skip_blanks(p);
        if (*q != '+' && *q != '-') {
            return p;
        }
        Op::Kind kind = *q == '+' ? Op::add : Op::subtract;
        mark(q, q + 1, 'a');
        p = read_product(skip_blanks(q + 1), here, e, depth);
        e.push_back({kind, 0});
    }
}

Cursor Additions::read_product(Cursor p, std::uint64_t here, Expression& e, int depth) {
    p = read_unary(p, here, e, depth);
    for (;;) {
        if (p == nullptr) {
            return nullptr;
        }
        Cursor q = skip_blanks(p);
        if (*q != '*') {
            return p;
        }
        mark(q, q + 1, 'a');
        p = read_unary(skip_blanks(q + 1), here, e, depth);
        e.push_back({Op::multiply, 0});
    }
}

// Every minus sign adds one level, counted together with parentheses. Starting from depth 0, 256
// nested signs are read and the next one is refused. "--5" gives 5 negate negate.
Cursor Additions::read_unary(Cursor p, std::uint64_t here, Expression& e, int depth) {
    if (*p != '-') {
        return read_primary(p, here, e, depth);
    }
    if (depth >= max_depth) {
        return invalid(p);
    }
    mark(p, p + 1, 'a');
    p = read_unary(skip_blanks(p + 1), here, e, depth + 1);
    e.push_back({Op::negate, 0});
    return p;
}

// A primary is a parenthesized sum, `$` for the offset passed as `here`, a name, or an integer
// that `read_integer` reads up to `limit_`. A name's id is pushed whether or not it is defined
// yet; evaluation decides later.
Cursor Additions::read_primary(Cursor p, std::uint64_t here, Expression& e, int depth) {
    if (*p == '(') {
        if (depth >= max_depth) {
            return invalid(p);
        }
        mark(p, p + 1, 'g');
        Cursor q = read_sum(skip_blanks(p + 1), here, e, depth + 1);
        return q != nullptr ? delimiter(q, ')') : nullptr;
    }
    if (*p == '$') {
        e.push_back({Op::constant, here});
        mark(p, p + 1, 'v');
        return p + 1;
    }
    if (starts_name(*p)) {
        Cursor end = name_end(p);
        std::string_view spelling = spelt(p, end);
        if (checksum_named(spelling) && !classifying()) {
            return problem(p, "Reserved name `" + std::string(spelling) + "'");
        }
        e.push_back({Op::name, description_.name(spelling)});
        mark(p, end, 'v');
        return end;
    }
    if (is_digit(*p)) {
        const char* stop = nullptr;
        std::uint64_t value = read_integer(reinterpret_cast<const char*>(p),
                                           reinterpret_cast<const char*>(limit_), &stop);
        e.push_back({Op::constant, value});
        mark(p, reinterpret_cast<Cursor>(stop), 'n');
        return reinterpret_cast<Cursor>(stop);
    }
    return invalid(p);
}

// Reads one primary whose value must be known right away. A name not yet defined makes a
// description error that quotes it. The result is reinterpreted as signed, so a value with its top
// bit set reads as negative and can be refused. While classifying, `*value` is left untouched.
Cursor Additions::read_known(Cursor p, std::uint64_t here, std::int64_t* value) {
    Expression e;
    Cursor q = read_primary(p, here, e, 0);
    if (q == nullptr || classifying()) {
        return q;
    }
    NameId unknown = 0;
    std::optional<std::uint64_t> v = description_.evaluate(e, &unknown);
    if (!v) {
        return problem(p, "Name `" + std::string(description_.spelling(unknown)) +
                              "' used before its definition");
    }
    *value = static_cast<std::int64_t>(*v);
    return q;
}

// A range end is either `$`, the offset here fixed now, or a single name that the description
// resolves later; no other expression is accepted.
Cursor Additions::read_range_end(Cursor p, std::uint64_t here, RangeEnd* end) {
    if (*p == '$') {
        *end = {RangeEnd::no_name, here};
        mark(p, p + 1, 'v');
        return p + 1;
    }
    if (!starts_name(*p)) {
        return invalid(p);
    }
    Cursor q = name_end(p);
    std::string_view spelling = spelt(p, q);
    if (checksum_named(spelling) && !classifying()) {
        return problem(p, "Reserved name `" + std::string(spelling) + "'");
    }
    *end = {description_.name(spelling), 0};
    mark(p, q, 'v');
    return q;
}

// `end` points at the colon, which is marked 'd' together with the name. The name is defined on
// line `number_`, and any message the description returns becomes a description error.
Cursor Additions::define_name(Cursor p, Cursor end) {
    mark(p, end + 1, 'd');
    if (classifying()) {
        return end + 1;
    }
    std::string_view spelling = spelt(p, end);
    if (checksum_named(spelling)) {
        return problem(p, "Reserved name `" + std::string(spelling) + "'");
    }
    if (std::optional<std::string> trouble = description_.define(description_.name(spelling), number_)) {
        return problem(p, std::move(*trouble));
    }
    no_item();
    return end + 1;
}

// A known value is written at once. Otherwise the form's width of zero bytes is written and held
// at its position in the sink, with one copy and the expression, for patching once the value can
// be computed.
void Additions::write_computed(const Expression& e, ValueForm form, Cursor at,
                               unsigned char*& o) {
    NameId unknown = 0;
    if (std::optional<std::uint64_t> value = description_.evaluate(e, &unknown)) {
        o = write_value(o, *value, form);
        return;
    }
    int width = form_width(form);
    std::memset(o, 0, static_cast<std::size_t>(width));
    description_.hold(static_cast<std::size_t>(o - sink_.data()), form, 1, place(at), e);
    o += width;
}

// The offset is taken before anything is written, so `$` in a value stands for where that value's
// own bytes begin. `item_starts` records that position so that a repeat can find the item.
Cursor Additions::computed(Cursor p, unsigned char type, unsigned char*& o) {
    std::uint64_t here = description_.offset();
    Expression e;
    Cursor q = read_primary(p, here, e, 0);
    if (q == nullptr || classifying()) {
        return q;
    }
    item_starts(o);
    write_computed(e, {type, big_endian_}, p, o);
    return q;
}

// Reads the form name(from, to). A checksum that is known is written now, one that waits for later
// bytes is written as held zeros, and a range whose end comes before its start is refused.
Cursor Additions::checksum(Cursor p, Cursor name_end, unsigned char type, unsigned char*& o) {
    std::optional<ChecksumKind> kind = checksum_named(spelt(p, name_end));
    if (!kind) {
        return invalid(p); // no other name takes arguments
    }
    std::uint64_t here = description_.offset();
    RangeEnd from{};
    RangeEnd to{};
    mark(p, name_end, 'h');
    Cursor q = delimiter(name_end, '(');
    if (q != nullptr) {
        q = read_range_end(skip_blanks(q), here, &from);
    }
    if (q != nullptr) {
        q = delimiter(q, ',');
    }
    if (q != nullptr) {
        q = read_range_end(skip_blanks(q), here, &to);
    }
    if (q != nullptr) {
        q = delimiter(q, ')');
    }
    if (q == nullptr || classifying()) {
        return q;
    }
    item_starts(o);
    ValueForm form{type, big_endian_};
    std::uint32_t value = 0;
    switch (description_.checksum(*kind, from, to, &value)) {
    case Description::Checksum::known:
        o = write_value(o, value, form);
        break;
    case Description::Checksum::waits: {
        int width = form_width(form);
        std::memset(o, 0, static_cast<std::size_t>(width));
        description_.hold(static_cast<std::size_t>(o - sink_.data()), form, 1, place(p), *kind, from,
                     to);
        o += width;
        break;
    }
    case Description::Checksum::reversed:
        return problem(p, "Range end before its start");
    }
    return q;
}

// Reserves room for the rest of the line at its largest translation. After copies are appended,
// the old output pointer may no longer be valid, so callers take this new one.
unsigned char* Additions::room_from(Cursor p) {
    return sink_.reserve(max_numeric_bytes(static_cast<std::size_t>(end_ - p)));
}

// Appends in chunks of at most 64 KiB: a 4-byte pattern gives 16384 copies a chunk. After each
// chunk, `spill` may hand bytes on, and a false from it stops the whole line. The pattern's width
// must not be zero, because the chunk size divides by it.
bool Additions::append_copies(const unsigned char* pattern, std::size_t width,
                              std::uint64_t copies) {
    const std::uint64_t per_chunk = copy_chunk / width;
    while (copies > 0) {
        std::uint64_t n = copies < per_chunk ? copies : per_chunk;
        std::size_t bytes = width * static_cast<std::size_t>(n);
        unsigned char* o = sink_.reserve(bytes);
        std::memcpy(o, pattern, width);
        fill_copies(o, width, n);
        sink_.commit(o + bytes);
        copies -= n;
        if (!description_.spill()) {
            return false;
        }
    }
    return true;
}

// "*n" makes the last item appear n times in all: 0 removes it, 1 leaves it, and more appends n-1
// copies of its bytes. In the count, `$` means the item's first offset. If the item is held, its
// copy count is recorded so that the patch reaches every copy. The item cannot be repeated a
// second time.
Cursor Additions::repeat(Cursor p, unsigned char*& o) {
    mark(p, p + 1, 'r');
    if (classifying()) {
        std::int64_t ignored = 0;
        return read_known(skip_blanks(p + 1), 0, &ignored);
    }
    if (!repeatable_) {
        return problem(p, "Nothing to repeat");
    }
    repeatable_ = false; // a repeat is not repeated again
    auto first = static_cast<std::size_t>(item_ - sink_.released());
    std::int64_t count = 0;
    Cursor q = read_known(skip_blanks(p + 1), description_.offset_of(first), &count);
    if (q == nullptr) {
        return nullptr;
    }
    if (count < 0) {
        return problem(p, "Negative count");
    }
    auto copies = static_cast<std::uint64_t>(count);
    bool held = description_.held_last_at(first);
    if (held) {
        description_.set_last_copies(copies);
    }
    auto width = static_cast<std::size_t>(o - (sink_.data() + first));
    if (copies == 0) {
        o = sink_.data() + first;
        return q;
    }
    if (copies > 1 && width > 0) {
        unsigned char pattern[8];
        std::memcpy(pattern, sink_.data() + first, width);
        if (!append_copies(pattern, width, copies - 1)) {
            return fail(NumericStatus::stopped, p);
        }
        o = room_from(q);
    }
    return q;
}

// "@n" pads with zeros up to offset n, and "%n" up to the next multiple of n. At offset 0x13, "%8"
// writes (8 - 19 % 8) % 8 = 5 zeros and reaches 0x18; an offset already aligned gets none.
Cursor Additions::pad(Cursor p, unsigned char*& o) {
    mark(p, p + 1, 'p');
    if (classifying()) {
        std::int64_t ignored = 0;
        return read_known(skip_blanks(p + 1), 0, &ignored);
    }
    std::uint64_t here = description_.offset();
    std::int64_t value = 0;
    Cursor q = read_known(skip_blanks(p + 1), here, &value);
    if (q == nullptr) {
        return nullptr;
    }
    no_item();
    std::uint64_t zeros = 0;
    if (*p == '@') {
        if (value < 0 || static_cast<std::uint64_t>(value) < here) {
            return problem(p, "Offset " + hex_offset(static_cast<std::uint64_t>(value)) +
                                  " behind the output at " + hex_offset(here));
        }
        zeros = static_cast<std::uint64_t>(value) - here;
    } else {
        if (value < 1) {
            return problem(p, "Alignment not positive");
        }
        auto align = static_cast<std::uint64_t>(value);
        zeros = (align - here % align) % align;
    }
    const unsigned char zero = 0;
    if (!append_copies(&zero, 1, zeros)) {
        return fail(NumericStatus::stopped, p);
    }
    o = room_from(q);
    return q;
}

// A name followed by a colon defines it. A name followed by "(" is read as a checksum, as is a
// checksum name followed by blanks and then "(", and any other name name is read as a value. A
// name that is not a checksum name but is followed by "(" fails.
Cursor Additions::read(Cursor p, unsigned char type, unsigned char*& o) {
    // What the line wrote so far counts: offsets, $ and names are taken
    // after it, and repeats and padding append to it.
    sink_.commit(o);
    switch (*p) {
    case ';':
        no_item();
        mark(p, end_, 'c');
        return end_; // the rest of the line is a comment
    case '>':
    case '<':
        big_endian_ = *p == '>';
        no_item();
        mark(p, p + 1, 'o');
        return p + 1;
    case '*':
        return repeat(p, o);
    case '@':
    case '%':
        return pad(p, o);
    case '$':
    case '(':
        return computed(p, type, o);
    default:
        break;
    }
    if (!starts_name(*p)) {
        return invalid(p);
    }
    Cursor end = name_end(p);
    if (*end == ':') {
        return define_name(p, end);
    }
    if (*end == '(' || (checksum_named(spelt(p, end)) && *skip_blanks(end) == '(')) {
        return checksum(p, end, type, o);
    }
    return computed(p, type, o);
}

} // namespace bytesmith
