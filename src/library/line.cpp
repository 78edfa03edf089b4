#include "library/line.hpp"

#include "common/byte_scan.hpp"
#include "text/text.hpp"

namespace bytesmith {

LineLayout lay_out(const unsigned char* line) {
    std::size_t field = 0;
    for (std::size_t i = 0;; i += block_bytes) {
        Block b = load_block(line + i);
        unsigned zeros = match_mask<'\0'>(b);
        unsigned tabs = match_mask<'\t'>(b);
        if (zeros != 0) {
            unsigned zero = first_match(zeros);
            tabs &= (1u << zero) - 1; // TABs after the content do not count
            if (tabs != 0) {
                field = i + last_match(tabs) + 1;
            }
            return {i + zero, field};
        }
        if (tabs != 0) {
            field = i + last_match(tabs) + 1;
        }
    }
}

NumericOutcome translate_line(char* line, std::size_t len, ByteSink& out, Description* description,
                              std::uint64_t number) {
    line[len] = '\0';
    // A zero byte ends the line's content; what follows it is never looked at.
    LineLayout layout = lay_out(reinterpret_cast<const unsigned char*>(line));
    const char* field = line + layout.field;
    std::size_t field_len = layout.content - layout.field;
    if (starts_numeric_field(field)) {
        std::size_t before = out.size();
        NumericOutcome outcome = translate_numbers(field + 2, field_len - 2, out);
        if (outcome.status != NumericStatus::invalid_input || description == nullptr) {
            return outcome;
        }
        // Most lines need no additions and are read once by the plain
        // translator; a line that does is read again from its start.
        out.truncate(before);
        outcome = translate_numbers(field + 2, field_len - 2, LineOfDescription{*description, number, line});
        bool read = outcome.status == NumericStatus::done ||
                    outcome.status == NumericStatus::translation_error;
        if (read && !description->resolve()) {
            return {NumericStatus::description_error, nullptr};
        }
        return outcome;
    }
    translate_text(field, field_len, out);
    return {NumericStatus::done, nullptr};
}

} // namespace bytesmith
