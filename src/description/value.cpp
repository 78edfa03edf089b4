#include "description/value.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/byte_order.hpp"

namespace bytesmith {

int form_width(ValueForm form) {
    switch (form.type) {
    case 'C':
        return 1;
    case 'S':
        return 2;
    case 'I':
    case 'F':
        return 4;
    case 'L':
    case 'D':
        return 8;
    default:
        return 0;
    }
}

void reverse_before(unsigned char* o, int n) {
    std::reverse(o - n, o);
}

void fill_copies(unsigned char* o, std::size_t width, std::uint64_t copies) {
    // Doubling: each copy copies all the copies made so far.
    std::size_t total = width * static_cast<std::size_t>(copies);
    for (std::size_t done = width; done < total;) {
        std::size_t n = std::min(done, total - done);
        std::memcpy(o + done, o, n);
        done += n;
    }
}

unsigned char* write_value(unsigned char* o, std::uint64_t value, ValueForm form) {
    int width = form_width(form);
    // Two's complement: the conversion of an unsigned value that does not
    // fit is defined, and gives the negative number.
    auto signed_value = static_cast<std::int64_t>(value);
    if (form.type == 'F') {
        o = put_le(o, std::bit_cast<std::uint32_t>(static_cast<float>(signed_value)), 4);
    } else if (form.type == 'D') {
        o = put_le(o, std::bit_cast<std::uint64_t>(static_cast<double>(signed_value)), 8);
    } else {
        o = put_le(o, value, width);
    }
    if (form.big_endian) {
        reverse_before(o, width);
    }
    return o;
}

} // namespace bytesmith
