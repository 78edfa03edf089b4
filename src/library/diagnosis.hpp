// What is said of a line whose translation did not go through, in the same
// words wherever it is said: in a program's messages, in the
// FILE:LINE:COLUMN line after them, and in the listing's caret row.
#pragma once

#include <cstdint>
#include <string>

#include "bytesmith/bytesmith.hpp"
#include "description/description.hpp"
#include "numeric/numeric.hpp"

namespace bytesmith {

// The diagnostic of the outcome of line number of the description named
// file, which is not done; text is the whole line as read. A description's
// problem may be about an earlier line (and needs no text).
Diagnostic diagnose(const std::string& file, const char* text, std::uint64_t number,
                    NumericOutcome outcome, const Description* description);

} // namespace bytesmith
