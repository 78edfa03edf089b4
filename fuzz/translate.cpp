// The whole translation of one input, in-process: the input is cut into
// lines as the driver cuts it, and each line goes through translate_line
// into a sink until a line holds invalid input.
//
// Checked: no fault; the same input twice gives the same bytes and outcome;
// the one-pass translation of a text line agrees with translate_line, and
// so does a numeric line translated in place whenever it is done there;
// a text line writes at most one byte for each character of its text field,
// a numeric line at most max_numeric_bytes of the characters after its
// marker. The same input through the library's translator, fed in pieces
// and listed as --listing lists it, gives the same bytes, and the listing
// read back gives every line's text and every one of its bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytesmith/bytesmith.hpp"
#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "common/char_class.hpp"
#include "library/line.hpp"
#include "library/listing.hpp"
#include "numeric/numeric.hpp"
#include "text/text.hpp"

namespace {

struct Translation {
    std::vector<unsigned char> bytes;
    bytesmith::NumericStatus status = bytesmith::NumericStatus::done;
    std::ptrdiff_t where = -1; // offset of outcome.where in the input
    bool operator==(const Translation&) const = default;
};

// Most bytes the line may write: the text field is what follows the last
// TAB before the first zero byte.
std::size_t byte_bound(const char* line, std::size_t len) {
    const void* zero = std::memchr(line, '\0', len);
    std::size_t content =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - line) : len;
    std::size_t field = 0;
    for (std::size_t i = content; i > 0; --i) {
        if (line[i - 1] == '\t') {
            field = i;
            break;
        }
    }
    std::size_t field_len = content - field;
    if (field_len >= 2 && line[field] == '\\' && line[field + 1] == '#') {
        return bytesmith::max_numeric_bytes(field_len - 2);
    }
    return field_len;
}

// A text line translated in one pass gives the bytes of the line translator
// and ends after the newline; a line without one is incomplete; neither an
// incomplete nor a numeric line writes anything.
void check_one_pass(const bytesmith::TextLine& text, const bytesmith::ByteSink& one_pass,
                    bool complete, const char* next, const unsigned char* bytes,
                    std::size_t count) {
    switch (text.status) {
    case bytesmith::TextLineStatus::done:
        if (!complete || text.next != next || one_pass.size() != count ||
            (count != 0 && std::memcmp(one_pass.data(), bytes, count) != 0)) {
            std::abort();
        }
        return;
    case bytesmith::TextLineStatus::numeric:
        if (one_pass.size() != 0) {
            std::abort();
        }
        return;
    case bytesmith::TextLineStatus::incomplete:
        if (complete || one_pass.size() != 0) {
            std::abort();
        }
        return;
    }
}

// A numeric line done in place gives the bytes of the line translator, which
// reports no error for it, and ends after the newline; one handed back
// writes nothing.
void check_in_place(const char* next, const bytesmith::ByteSink& in_place,
                    const bytesmith::NumericOutcome& outcome, bool complete, const char* after,
                    const unsigned char* bytes, std::size_t count) {
    if (next == nullptr) {
        if (in_place.size() != 0) {
            std::abort();
        }
        return;
    }
    if (!complete || next != after || outcome.status != bytesmith::NumericStatus::done ||
        in_place.size() != count || (count != 0 && std::memcmp(in_place.data(), bytes, count) != 0)) {
        std::abort();
    }
}

Translation translate(const std::uint8_t* data, std::size_t size) {
    // One spare byte, like the driver's buffer, for a last line without a
    // newline to be terminated in place, and the padding lines carry.
    std::vector<char> buf(data, data + size);
    buf.resize(size + 1 + bytesmith::line_padding);
    char* const input = buf.data();
    bytesmith::ByteSink sink;
    Translation t;
    std::size_t begin = 0;
    while (begin < size) {
        char* line = input + begin;
        const void* nl = std::memchr(line, '\n', size - begin);
        std::size_t len =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - line) : size - begin;
        std::size_t bound = byte_bound(line, len);
        std::size_t before = sink.size();
        // The one-pass translation of a text line, straight from the buffer,
        // before translate_line overwrites the newline.
        bytesmith::ByteSink one_pass;
        bytesmith::TextLine text = bytesmith::translate_text_line(line, input + size, one_pass);
        bytesmith::ByteSink in_place;
        const char* in_place_next = nullptr;
        if (text.status == bytesmith::TextLineStatus::numeric) {
            in_place_next = bytesmith::translate_numbers_in_place(text.next + 2, input + size, in_place);
        }
        bytesmith::NumericOutcome outcome = bytesmith::translate_line(line, len, sink);
        if (sink.size() - before > bound) {
            std::abort(); // a line wrote more bytes than its characters allow
        }
        check_one_pass(text, one_pass, nl != nullptr, line + len + 1, sink.data() + before,
                       sink.size() - before);
        check_in_place(in_place_next, in_place, outcome, nl != nullptr, line + len + 1,
                       sink.data() + before, sink.size() - before);
        if (outcome.status != bytesmith::NumericStatus::done) {
            if (outcome.where == nullptr || outcome.where < line || outcome.where > line + len) {
                std::abort(); // an error must point into its line
            }
            t.status = outcome.status;
            t.where = outcome.where - input;
            if (outcome.status == bytesmith::NumericStatus::invalid_input) {
                break;
            }
        }
        begin += len + 1;
    }
    t.bytes.assign(sink.data(), sink.data() + sink.size());
    return t;
}

// Lists every line the translator shows, and keeps its text and bytes.
class Lister final : public bytesmith::Receiver {
  public:
    bool line(std::string_view text, const bytesmith::LineSpan& span,
              std::span<const unsigned char> line_bytes,
              const bytesmith::Diagnostic* diagnostic) override {
        texts.emplace_back(text);
        bytes.insert(bytes.end(), line_bytes.begin(), line_bytes.end());
        bytesmith::list_line({span.line, text, line_bytes.data(), line_bytes.size(), diagnostic},
                             offset_, nullptr, listing);
        offset_ += line_bytes.size();
        return true;
    }
    bool wants_lines() const override { return true; }

    std::vector<std::string> texts;
    std::vector<unsigned char> bytes;
    bytesmith::ByteSink listing;

  private:
    std::uint64_t offset_ = 0;
};

// What a listing says: the text of each line and all the bytes, read back
// from its rows by their documented layout.
struct ReadBack {
    std::vector<std::string> texts;
    std::vector<unsigned char> bytes;
};

int hex_value(char c) {
    return bytesmith::hex_digit_value(static_cast<unsigned char>(c));
}

ReadBack read_back(std::string_view listing) {
    ReadBack back;
    std::uint64_t last_number = 0;
    while (!listing.empty()) {
        std::size_t end = listing.find('\n');
        if (end == std::string_view::npos) {
            std::abort(); // every row ends in a newline
        }
        std::string_view row = listing.substr(0, end);
        listing.remove_prefix(end + 1);
        if (row.substr(0, 4) == "****") {
            continue; // a message under its line
        }
        std::size_t number_end = row.find(' ', row.find_first_not_of(' '));
        std::uint64_t number = std::stoull(std::string(row.substr(0, number_end)));
        std::size_t offset_end = row.find(' ', number_end + 1);
        offset_end = offset_end == std::string_view::npos ? row.size() : offset_end;
        if (std::stoull(std::string(row.substr(number_end + 1, offset_end - number_end - 1)),
                        nullptr, 16) != back.bytes.size()) {
            std::abort(); // the offset is not that of the row's first byte
        }
        std::size_t at = offset_end;
        for (int i = 0; i < 8 && at + 3 <= row.size() && row[at] == ' ' &&
                        hex_value(row[at + 1]) >= 0 && hex_value(row[at + 2]) >= 0;
             ++i, at += 3) {
            back.bytes.push_back(
                static_cast<unsigned char>(hex_value(row[at + 1]) * 16 + hex_value(row[at + 2])));
        }
        if (number == last_number) {
            if (at != row.size()) {
                std::abort(); // a row that goes on with a line's bytes has no source
            }
            continue;
        }
        // The source starts at column 40, or at the next tab stop after a
        // full row of bytes when the numbers are wider.
        std::size_t full = offset_end + 3 * 8;
        std::size_t column = std::max<std::size_t>(40, (full + 7) / 8 * 8);
        back.texts.emplace_back(row.size() > at ? row.substr(column) : std::string_view());
        last_number = number;
    }
    return back;
}

// The input through the library's translator with a lister watching, fed in
// three pieces cut where the input says, so that lines run across pieces.
void check_listing(const std::uint8_t* data, std::size_t size, const Translation& plain) {
    Lister lister;
    bytesmith::Translator translator({true, "fuzz"}, lister);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t first = size > 0 ? data[0] % (size + 1) : 0;
    std::size_t second = first + (size > 1 ? data[size - 1] % (size - first + 1) : 0);
    translator.feed(input.substr(0, first));
    translator.feed(input.substr(first, second - first));
    translator.feed(input.substr(second));
    translator.finish();
    if (lister.bytes != plain.bytes) {
        std::abort(); // the listed run wrote other bytes than the plain one
    }
    ReadBack back = read_back({reinterpret_cast<const char*>(lister.listing.data()),
                               lister.listing.size()});
    if (back.bytes != plain.bytes || back.texts != lister.texts) {
        std::abort(); // the listing lost or changed a byte or a line
    }
    // The lines as the loop saw them are the input's, up to the one that
    // held invalid input.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : lister.texts) {
        if (rest.substr(0, text.size()) != text ||
            (text.size() < rest.size() && rest[text.size()] != '\n')) {
            std::abort();
        }
        rest.remove_prefix(std::min(rest.size(), text.size() + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Translation plain = translate(data, size);
    if (plain != translate(data, size)) {
        std::abort(); // the same input gave different bytes or outcome
    }
    check_listing(data, size, plain);
    return 0;
}
