// Where a description's bytes and another's part, in the words bytesmith
// --compare uses for it: the description's line that made the first byte
// that differs or is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bytesmith/bytesmith.hpp"

namespace bytesmith {

// The first difference in the bytes made by line of the description named
// description, whose first byte lies at offset, against theirs, the other
// side's bytes there (fewer where it ends), named theirs_name. Kind none
// when they agree.
Difference line_difference(std::string_view description, std::uint64_t line, std::uint64_t offset,
                           std::span<const unsigned char> made,
                           std::span<const unsigned char> theirs, std::string_view theirs_name);

// The other side goes on where the description ends, at offset; line is its
// last line, if it has any.
Difference expected_goes_on(std::string_view description, std::optional<std::uint64_t> line,
                            std::uint64_t offset, std::string_view theirs_name);

} // namespace bytesmith
