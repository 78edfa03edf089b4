// The library's calls for the web page, with a C ABI that JavaScript can
// call in a WebAssembly module: descriptions, names and bytes go in through
// memory the caller takes with bsw_alloc and fills, and every result comes
// back as a record of outputs, read from memory and released with
// bsw_result_free. Text is UTF-8 both ways; nothing here reads or writes a
// file.
//
// A record's outputs, by call:
//
//   bsw_translate  0 the bytes
//                  1 the line map: for each line read, its number, the
//                    offset of its first byte and how many bytes it made,
//                    each an unsigned 32-bit integer (memory holds less
//                    than 4 GiB)
//                  2 JSON: {"status", "names": [{"name", "offset", "line"}],
//                    "diagnostics": [{"line", "column", "kind", "message",
//                    "ignored", "stops", "report"}], "messages"}, where
//                    status is that of a run of bytesmith, messages what it
//                    writes to standard error, and a report what of it is
//                    about one diagnostic
//   bsw_listing    0 the listing, as bytesmith --listing writes it of a file
//                    of the description's name, or of standard input when
//                    it is named so
//   bsw_classes    0 a class letter for each UTF-16 code unit of the text,
//                    a newline for each of its newlines: a character has the
//                    class of its last byte, as editors show it
//   bsw_compare    2 JSON: {"kind", "line", "offset", "made", "expected",
//                    "message", "status"}; kind is none, differs,
//                    expected_is_longer, description_is_longer or
//                    not_translated
//   bsw_dump       0 the description bytesmith-dump writes, with or without
//                    its offsets
//
// Flags: bit 0 reads the description as bytesmith --strict does.
//
// Built without exceptions, the library ends the module when memory runs
// out (a trap, in WebAssembly), and so does every allocation here: the
// module is then to be instantiated anew.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytesmith/bytesmith.hpp"
#include "common/byte_sink.hpp"
#include "library/listing.hpp"

#define BSW_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// An allocation that fails ends the module, as the library's own do,
// instead of handing a null pointer to code that writes through it
// (address 0 is memory like any other in WebAssembly).
[[noreturn]] void no_memory() {
    std::abort();
}
[[maybe_unused]] const std::new_handler installed = std::set_new_handler(no_memory);

constexpr unsigned strict_flag = 1;

// What a call made, and where each of its outputs lies.
struct Result {
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> lines;
    std::string text;
    std::string json;
    const void* data[3] = {};
    std::size_t size[3] = {};

    Result* with_bytes() {
        data[0] = bytes.data();
        size[0] = bytes.size();
        data[1] = lines.data();
        size[1] = lines.size() * sizeof(std::uint32_t);
        data[2] = json.data();
        size[2] = json.size();
        return this;
    }
    Result* with_text() {
        data[0] = text.data();
        size[0] = text.size();
        return this;
    }
    Result* with_json() {
        data[2] = json.data();
        size[2] = json.size();
        return this;
    }
};

std::string_view view(const char* data, std::size_t size) {
    return {data, size};
}

bytesmith::Options options(const char* name, std::size_t name_size, unsigned flags) {
    bytesmith::Options o;
    o.strict = (flags & strict_flag) != 0;
    o.name.assign(name, name_size);
    return o;
}

// JSON's string syntax: quotes, backslashes and control characters escaped,
// every other byte as it is.
void append_json(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void append_number(std::string& out, std::uint64_t n) {
    out += std::to_string(n);
}

const char* kind_name(bytesmith::DiagnosticKind kind) {
    switch (kind) {
    case bytesmith::DiagnosticKind::translation_error:
        return "translation_error";
    case bytesmith::DiagnosticKind::invalid_input:
        return "invalid_input";
    case bytesmith::DiagnosticKind::description_error:
        break;
    }
    return "description_error";
}

const char* kind_name(bytesmith::Difference::Kind kind) {
    switch (kind) {
    case bytesmith::Difference::Kind::none:
        return "none";
    case bytesmith::Difference::Kind::differs:
        return "differs";
    case bytesmith::Difference::Kind::expected_is_longer:
        return "expected_is_longer";
    case bytesmith::Difference::Kind::description_is_longer:
        return "description_is_longer";
    case bytesmith::Difference::Kind::not_translated:
        break;
    }
    return "not_translated";
}

// The translation as JSON (see the top of this file).
void describe(const bytesmith::Translation& t, bool strict, std::string& json) {
    json = "{\"status\":";
    json += t.ok() ? "0" : "1";
    json += ",\"names\":[";
    for (std::size_t i = 0; i < t.names.size(); ++i) {
        const bytesmith::Name& n = t.names[i];
        json += i == 0 ? "{\"name\":" : ",{\"name\":";
        append_json(json, n.name);
        json += ",\"offset\":";
        append_number(json, n.offset);
        json += ",\"line\":";
        append_number(json, n.line);
        json += '}';
    }
    json += "],\"diagnostics\":[";
    std::string messages;
    for (std::size_t i = 0; i < t.diagnostics.size(); ++i) {
        const bytesmith::Diagnostic& d = t.diagnostics[i];
        json += i == 0 ? "{\"line\":" : ",{\"line\":";
        append_number(json, d.line);
        json += ",\"column\":";
        append_number(json, d.column);
        json += ",\"kind\":\"";
        json += kind_name(d.kind);
        json += "\",\"message\":";
        append_json(json, d.message);
        json += ",\"ignored\":";
        append_json(json, d.ignored);
        json += ",\"stops\":";
        json += d.stops() ? "true" : "false";
        // What bytesmith writes to standard error for it.
        std::string report = d.report("bytesmith", strict);
        json += ",\"report\":";
        append_json(json, report);
        json += '}';
        messages += report;
    }
    json += "],\"messages\":";
    append_json(json, messages);
    json += '}';
}

// The length of the UTF-8 sequence a lead byte starts; a stray
// continuation byte counts as a character of its own.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xf0 && lead < 0xf8) {
        return 4;
    }
    if (lead >= 0xe0) {
        return lead < 0xf0 ? 3 : 1;
    }
    if (lead >= 0xc0) {
        return 2;
    }
    return 1;
}

// The classes of a line's bytes, a letter for each UTF-16 code unit: a
// character's is that of its last byte, twice for one beyond the Basic
// Multilingual Plane, which takes two units.
void append_unit_classes(std::string& out, std::string_view line, const std::string& classes) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = sequence_length(static_cast<unsigned char>(line[i]));
        std::size_t have = 1;
        while (have < n && i + have < line.size() &&
               (static_cast<unsigned char>(line[i + have]) & 0xc0) == 0x80) {
            ++have;
        }
        char c = classes[i + have - 1];
        out += c;
        if (have == 4) {
            out += c;
        }
        i += have;
    }
}

} // namespace

BSW_EXPORT(bsw_alloc) void* bsw_alloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        no_memory();
    }
    return p;
}

BSW_EXPORT(bsw_free) void bsw_free(void* p) {
    std::free(p);
}

BSW_EXPORT(bsw_version) const char* bsw_version() {
    return bytesmith::version();
}

// An output the call did not make is empty.
BSW_EXPORT(bsw_result_data) const void* bsw_result_data(const Result* r, unsigned output) {
    return output < 3 ? r->data[output] : nullptr;
}

BSW_EXPORT(bsw_result_size) std::size_t bsw_result_size(const Result* r, unsigned output) {
    return output < 3 ? r->size[output] : 0;
}

BSW_EXPORT(bsw_result_free) void bsw_result_free(Result* r) {
    delete r;
}

BSW_EXPORT(bsw_translate)
Result* bsw_translate(const char* text, std::size_t size, const char* name, std::size_t name_size,
                      unsigned flags) {
    bytesmith::Options o = options(name, name_size, flags);
    bytesmith::Translation t = bytesmith::translate(view(text, size), o);
    auto* r = new Result;
    r->bytes = std::move(t.bytes);
    r->lines.reserve(3 * t.lines.size());
    for (const bytesmith::LineSpan& span : t.lines) {
        r->lines.push_back(static_cast<std::uint32_t>(span.line));
        r->lines.push_back(static_cast<std::uint32_t>(span.offset));
        r->lines.push_back(static_cast<std::uint32_t>(span.size));
    }
    describe(t, o.strict, r->json);
    return r->with_bytes();
}

BSW_EXPORT(bsw_listing)
Result* bsw_listing(const char* text, std::size_t size, const char* name, std::size_t name_size,
                    unsigned flags) {
    bytesmith::Options o = options(name, name_size, flags);
    auto* r = new Result;
    // Standard input is not named; a file operand is, in a row before its
    // lines. (The public listing() is that of standard input.)
    if (o.name != "standard input") {
        bytesmith::ByteSink row;
        bytesmith::list_input_name(o.name.c_str(), row);
        r->text.assign(reinterpret_cast<const char*>(row.data()), row.size());
    }
    r->text += bytesmith::listing(view(text, size), o);
    return r->with_text();
}

BSW_EXPORT(bsw_classes) Result* bsw_classes(const char* text, std::size_t size, unsigned flags) {
    bytesmith::Options o;
    o.strict = (flags & strict_flag) != 0;
    auto* r = new Result;
    r->text.reserve(size);
    std::string_view rest = view(text, size);
    for (;;) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        append_unit_classes(r->text, line, bytesmith::classes(line, o));
        if (end == std::string_view::npos) {
            break;
        }
        r->text += '\n';
        rest.remove_prefix(end + 1);
    }
    return r->with_text();
}

BSW_EXPORT(bsw_compare)
Result* bsw_compare(const char* text, std::size_t size, const char* name, std::size_t name_size,
                    unsigned flags, const unsigned char* expected, std::size_t expected_size,
                    const char* expected_name, std::size_t expected_name_size) {
    bytesmith::Difference d =
        bytesmith::compare(view(text, size), {expected, expected_size},
                           view(expected_name, expected_name_size), options(name, name_size, flags));
    auto* r = new Result;
    std::string& json = r->json;
    json = "{\"kind\":\"";
    json += kind_name(d.kind);
    json += "\",\"line\":";
    append_number(json, d.line);
    json += ",\"offset\":";
    append_number(json, d.offset);
    json += ",\"made\":";
    append_number(json, d.made);
    json += ",\"expected\":";
    append_number(json, d.expected);
    json += ",\"message\":";
    append_json(json, d.message);
    json += ",\"status\":";
    json += d.kind == bytesmith::Difference::Kind::none ? "0" : "1";
    json += '}';
    return r->with_json();
}

BSW_EXPORT(bsw_dump) Result* bsw_dump(const unsigned char* bytes, std::size_t size, unsigned lines) {
    auto* r = new Result;
    r->text = bytesmith::dump({bytes, size}, lines != 0);
    return r->with_text();
}
