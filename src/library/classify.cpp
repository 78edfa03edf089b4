// The class of each character of a line, read by the translators
// themselves, so that highlighting built on it agrees with them.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bytesmith/bytesmith.hpp"
#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "description/description.hpp"
#include "library/line.hpp"
#include "numeric/numeric.hpp"
#include "text/text.hpp"

namespace bytesmith {
namespace {

// A text field: characters that stand for themselves, and escapes.
void classify_text(const char* field, const char* end, char* classes) {
    for (const char* p = field; p < end;) {
        if (*p == '^' || *p == '\\') {
            const char* escape_end = text_escape_end(p);
            std::memset(classes + (p - field), 'e', static_cast<std::size_t>(escape_end - p));
            p = escape_end;
        } else {
            classes[p - field] = 't';
            ++p;
        }
    }
}

} // namespace

std::string classes(std::string_view line, const Options& options) {
    // The line, zero-terminated and padded, as the translators take it.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.resize(line.size() + 1 + line_padding, '\0');
    const char* text = buffer.data();
    LineLayout layout = lay_out(reinterpret_cast<const unsigned char*>(text));
    // A zero byte ends the content: what follows it is ignored.
    std::string classes(line.size(), 'x');
    std::memset(classes.data(), 'l', layout.field);
    const char* field = text + layout.field;
    const char* end = text + layout.content;
    if (!starts_numeric_field(field)) {
        classify_text(field, end, classes.data() + layout.field);
        return classes;
    }
    classes[layout.field] = 'm';
    classes[layout.field + 1] = 'm';
    std::size_t len = static_cast<std::size_t>(end - field) - 2;
    char* numeric = classes.data() + layout.field + 2;
    std::memset(numeric, 's', len); // white space the items leave between them
    if (options.strict) {
        classify_numbers(field + 2, len, nullptr, numeric);
    } else {
        ByteSink scratch;
        Description description(scratch);
        classify_numbers(field + 2, len, &description, numeric);
    }
    return classes;
}

} // namespace bytesmith
