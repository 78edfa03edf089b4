// What is said of a line whose translation did not go through, in the same
// words wherever it is said: in the messages on standard error, in the
// FILE:LINE:COLUMN line after them, and in the listing's caret row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/description.hpp"
#include "numeric/numeric.hpp"

namespace bytesmith {

struct Diagnosis {
    std::uint64_t line;
    std::size_t column; // of the character it is about, counted in bytes from 1
    std::string_view text;
};

// The diagnosis of the outcome of line number, which is not done; text is
// the whole line as read. A description's problem may be about an earlier line.
Diagnosis diagnose(const char* text, std::uint64_t number, NumericOutcome outcome,
                   const Description* description);

} // namespace bytesmith
