/*
 * Builds the Difference that a comparison reports. line_difference finds the first byte where one
 * line's output and the expected bytes part, and expected_goes_on covers expected bytes left after
 * the description ends. Each message opens with the description's name and line, and gives the
 * offset in both decimal and hex.
 */
#include "library/difference.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace bytesmith {
namespace {

// printf into a string.
template <class... Args> std::string format(const char* form, Args... args) {
    // The first call, with no buffer, only measures. The string gets one more character for
    // snprintf's terminating zero, which is then popped. For example, "%d" with 42 measures 2,
    // fills 3 and returns "42".
    int n = std::snprintf(nullptr, 0, form, args...);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), form, args...);
    text.pop_back();
    return text;
}

// What printf needs for a view: a string of its own.
std::string text_of(std::string_view v) {
    return std::string(v);
}

} // namespace

Difference line_difference(std::string_view description, std::uint64_t line, std::uint64_t offset,
                           std::span<const unsigned char> made,
                           std::span<const unsigned char> theirs, std::string_view theirs_name) {
    // Only the overlapping prefix is compared. If i reaches made.size(), every byte made agreed,
    // even where theirs goes on; that case is left to expected_goes_on. If theirs is shorter and
    // wholly matched, i equals have. For example, with 4 bytes made and 2 equal expected bytes, i
    // is 2, giving description_is_longer at offset + 2, byte 3 of the line's 4.
    std::size_t have = std::min(made.size(), theirs.size());
    auto i = static_cast<std::size_t>(
        std::mismatch(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(have),
                      theirs.begin())
            .first -
        made.begin());
    if (i == made.size()) {
        return {};
    }
    std::uint64_t at = offset + i;
    Difference d;
    d.line = line;
    d.offset = at;
    d.made = made[i];
    if (i < have) {
        d.kind = Difference::Kind::differs;
        d.expected = theirs[i];
        d.message = format("%s:%" PRIu64 ": offset %" PRIu64 " (0x%" PRIx64 ") differs: byte %zu "
                           "of the line's %zu is %02x, %s has %02x",
                           text_of(description).c_str(), line, at, at, i + 1, made.size(),
                           made[i], text_of(theirs_name).c_str(), theirs[i]);
    } else {
        d.kind = Difference::Kind::description_is_longer;
        d.message = format("%s:%" PRIu64 ": %s ends at offset %" PRIu64 " (0x%" PRIx64
                           "), before byte %zu of the line's %zu: the description is longer",
                           text_of(description).c_str(), line, text_of(theirs_name).c_str(), at,
                           at, i + 1, made.size());
    }
    return d;
}

Difference expected_goes_on(std::string_view description, std::optional<std::uint64_t> line,
                            std::uint64_t offset, std::string_view theirs_name) {
    Difference d;
    d.kind = Difference::Kind::expected_is_longer;
    d.line = line.value_or(0);
    d.offset = offset;
    std::string place = text_of(description) + ":";
    if (line) {
        place += std::to_string(*line) + ":";
    }
    d.message = format("%s the description ends at offset %" PRIu64 " (0x%" PRIx64 "): %s is longer",
                       place.c_str(), offset, offset, text_of(theirs_name).c_str());
    return d;
}

} // namespace bytesmith
