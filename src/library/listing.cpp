#include "library/listing.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "common/hex_text.hpp"

namespace bytesmith {
namespace {

constexpr std::size_t row_bytes = 8;
constexpr std::size_t number_width = 6;
// The line number and offset take 16 columns, the bytes 3 each: the source
// starts at 40, a multiple of the tab width.
constexpr std::size_t source_column = 40;
constexpr std::size_t tab_width = 8;

// Columns the line number takes: six, more when it needs them.
std::size_t number_field_width(std::uint64_t number) {
    std::size_t digits = 1;
    for (; number >= 10; number /= 10) {
        ++digits;
    }
    return std::max(digits, number_width);
}

// Where the source of a row starts: column 40, or the next multiple of the
// tab width after a full row of bytes when the numbers are wider.
std::size_t source_column_of(std::size_t number_width_here, std::uint64_t offset) {
    std::size_t full = number_width_here + 1 + static_cast<std::size_t>(offset_digits(offset)) +
                       3 * row_bytes;
    return std::max(source_column, (full + tab_width - 1) / tab_width * tab_width);
}

char* write_text(char* o, std::string_view text) {
    std::memcpy(o, text.data(), text.size());
    return o + text.size();
}

char* write_decimal(char* o, std::uint64_t value) {
    return std::to_chars(o, o + 20, value).ptr;
}

// Blanks from o up to column of the row that starts at row.
char* pad_to(char* o, const char* row, std::size_t column) {
    std::size_t at = static_cast<std::size_t>(o - row);
    if (at < column) {
        std::memset(o, ' ', column - at);
        o += column - at;
    }
    return o;
}

// The first field of a row: the line number right-aligned, or a marker
// left-aligned, in width columns; then the offset and the bytes, each
// after a blank.
char* write_number(char* o, std::uint64_t number, std::size_t width) {
    char digits[20];
    char* end = write_decimal(digits, number);
    std::size_t n = static_cast<std::size_t>(end - digits);
    std::memset(o, ' ', width - n);
    return write_text(o + (width - n), {digits, n});
}

char* write_marker(char* o, std::string_view marker, std::size_t width) {
    return pad_to(write_text(o, marker), o, width);
}

char* write_offset_and_bytes(char* o, std::uint64_t offset, const unsigned char* bytes,
                             std::size_t n) {
    *o++ = ' ';
    o = write_offset(o, offset);
    for (std::size_t i = 0; i < n; ++i) {
        *o++ = ' ';
        o = write_hex_byte(o, bytes[i]);
    }
    return o;
}

// Blanks and TABs under the first length characters of text, so that what
// follows stands under the next character whatever the tab stops are. A
// UTF-8 character takes one column: its continuation bytes add nothing.
char* write_guide(char* o, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            *o++ = '\t';
        } else if ((c & 0xC0) != 0x80) {
            *o++ = ' ';
        }
    }
    return o;
}

char* write_diagnosis(char* o, const ListedLine& line, std::size_t column_of_source) {
    const Diagnostic& d = *line.diagnostic;
    char* row = o;
    o = pad_to(write_text(o, "****"), row, column_of_source);
    o = write_guide(o, line.text.data(), d.column - 1);
    o = write_text(o, "^ column ");
    o = write_decimal(o, d.column);
    o = write_text(o, ": ");
    o = write_text(o, d.message);
    *o++ = '\n';
    return o;
}

// The row of a compared file's bytes under a row of n bytes at offset, of
// which the file has have; a note says where the file ends.
char* write_compared_row(char* o, std::size_t width, std::uint64_t offset,
                         const ComparedBytes& compared, const unsigned char* theirs,
                         std::size_t have, std::size_t n) {
    char* row = o;
    o = write_offset_and_bytes(write_marker(o, "!", width), offset, theirs, have);
    if (have < n) {
        o = pad_to(o, row, source_column_of(width, offset));
        o = write_text(o, "end of ");
        o = write_text(o, compared.name);
    }
    *o++ = '\n';
    return o;
}

// Characters the rows of a line can take at most.
std::size_t room_for(const ListedLine& line, const ComparedBytes* compared) {
    std::size_t rows = line.count / row_bytes + 1;
    std::size_t row = 96 + (compared != nullptr ? 96 + std::strlen(compared->name) : 0);
    std::size_t diagnostic = line.diagnostic != nullptr ? line.diagnostic->message.size() : 0;
    return rows * row + 2 * line.text.size() + diagnostic + 256;
}

} // namespace

void list_input_name(const char* name, ByteSink& out) {
    std::size_t length = std::strlen(name);
    char* o = reinterpret_cast<char*>(out.reserve(length + 9));
    o = write_text(o, "==> ");
    o = write_text(o, {name, length});
    o = write_text(o, " <==\n");
    out.commit(reinterpret_cast<unsigned char*>(o));
}

bool list_line(const ListedLine& line, std::uint64_t offset, const ComparedBytes* compared,
               ByteSink& out) {
    char* o = reinterpret_cast<char*>(out.reserve(room_for(line, compared)));
    const std::size_t width = number_field_width(line.number);
    const std::size_t column = source_column_of(width, offset);
    bool differed = false;
    std::size_t done = 0;
    // A line that makes nothing still has its row.
    do {
        std::size_t n = std::min(line.count - done, row_bytes);
        char* row = o;
        o = write_offset_and_bytes(write_number(o, line.number, width), offset + done,
                                   line.bytes + done, n);
        if (done == 0 && !line.text.empty()) {
            o = write_text(pad_to(o, row, column), line.text);
        }
        *o++ = '\n';
        if (done == 0 && line.diagnostic != nullptr) {
            o = write_diagnosis(o, line, column); // right under the source it points into
        }
        if (compared != nullptr && n > 0) {
            std::size_t have = compared->count > done ? std::min(compared->count - done, n) : 0;
            const unsigned char* theirs = compared->bytes + std::min(done, compared->count);
            if (have < n || std::memcmp(theirs, line.bytes + done, n) != 0) {
                o = write_compared_row(o, width, offset + done, *compared, theirs, have, n);
                differed = true;
            }
        }
        done += n;
    } while (done < line.count);
    out.commit(reinterpret_cast<unsigned char*>(o));
    return differed;
}

void list_names(const std::vector<Name>& names, ByteSink& out) {
    for (const Name& n : names) {
        char* o = reinterpret_cast<char*>(out.reserve(48 + n.name.size()));
        o = write_marker(o, ":", number_width);
        *o++ = ' ';
        o = write_offset(o, n.offset);
        *o++ = ' ';
        o = write_text(o, n.name);
        *o++ = '\n';
        out.commit(reinterpret_cast<unsigned char*>(o));
    }
}

void list_compared_rest(std::uint64_t offset, const ComparedBytes& compared, ByteSink& out) {
    std::size_t n = std::min(compared.count, row_bytes);
    char* o = reinterpret_cast<char*>(out.reserve(160 + std::strlen(compared.name)));
    char* row = o;
    o = write_offset_and_bytes(write_marker(o, "!", number_width), offset, compared.bytes, n);
    o = pad_to(o, row, source_column_of(number_width, offset));
    o = write_text(o, compared.name);
    o = write_text(o, " is longer");
    *o++ = '\n';
    out.commit(reinterpret_cast<unsigned char*>(o));
}

} // namespace bytesmith
