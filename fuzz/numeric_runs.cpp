// Numeric lines with and without the run readers: a line whose numbers are
// read a window at a time must give the bytes and the outcome, at the same
// place, that it gives read one item at a time. The input is the text after
// a line's marker.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "numeric/numeric.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The zero byte and the padding that every line carries.
    std::vector<char> text(data, data + size);
    text.resize(size + 1 + bytesmith::line_padding);
    bytesmith::ByteSink runs;
    bytesmith::ByteSink items;
    bytesmith::NumericOutcome a = bytesmith::translate_numbers(text.data(), size, runs);
    bytesmith::NumericOutcome b = bytesmith::translate_numbers_one_by_one(text.data(), size, items);
    if (a.status != b.status || a.where != b.where || runs.size() != items.size() ||
        (runs.size() != 0 && std::memcmp(runs.data(), items.data(), runs.size()) != 0)) {
        std::abort();
    }
    return 0;
}
