// The Internet checksum (RFC 1071) for the running sums and for bytes at
// hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checksums/checksums.hpp"

namespace bytesmith {

// Folds n bytes, which start at offset sums.length, into sums.word_sum and
// sums.nonzero_end; the length is left to the caller. Zero bytes change
// neither, so there is nothing to fold for them.
void fold_internet_sum(RunningSums& sums, const unsigned char* bytes, std::size_t n);

// The Internet checksum of the bytes folded between the two states.
std::uint32_t internet_checksum_between(const RunningSums& from, const RunningSums& to);

} // namespace bytesmith
