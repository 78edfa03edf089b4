// The checksums against their check values and against plain loops written
// straight from their definitions, and the running sums against the
// checksums of the bytes they were folded from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "checksums/checksums.hpp"

namespace {

using namespace bytesmith;

using Bytes = std::vector<unsigned char>;

const ChecksumKind all_kinds[] = {ChecksumKind::crc32, ChecksumKind::adler32, ChecksumKind::inet};

const char* name(ChecksumKind kind) {
    switch (kind) {
    case ChecksumKind::crc32:
        return "crc32";
    case ChecksumKind::adler32:
        return "adler32";
    case ChecksumKind::inet:
        return "inet";
    }
    return "?";
}

Bytes text_bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes random_bytes(std::mt19937_64& rng, std::size_t n) {
    Bytes bytes(n);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(rng());
    }
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The references: a bit, a byte or a word at a time.

std::uint32_t reference_crc32(const Bytes& bytes) {
    std::uint32_t reg = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        reg ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            reg = (reg & 1) != 0 ? (reg >> 1) ^ 0xEDB88320 : reg >> 1;
        }
    }
    return reg ^ 0xFFFFFFFF;
}

std::uint32_t reference_adler32(const Bytes& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::uint32_t reference_inet(const Bytes& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t low = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        sum += static_cast<std::uint32_t>(bytes[i] << 8) | low;
        sum = (sum & 0xFFFF) + (sum >> 16); // the end-around carry
    }
    return ~sum & 0xFFFF;
}

std::uint32_t reference(ChecksumKind kind, const Bytes& bytes) {
    switch (kind) {
    case ChecksumKind::crc32:
        return reference_crc32(bytes);
    case ChecksumKind::adler32:
        return reference_adler32(bytes);
    case ChecksumKind::inet:
        return reference_inet(bytes);
    }
    return 0;
}

RunningSums folded(const Bytes& bytes, RunningSums sums = {}) {
    fold(sums, bytes.data(), bytes.size());
    return sums;
}

// An IPv4 header with its checksum, 0xB861, at offsets 10 and 11.
const Bytes ipv4_header = {0x45, 0x00, 0x00, 0x73, 0x00, 0x00, 0x40, 0x00, 0x40, 0x11,
                           0xB8, 0x61, 0xC0, 0xA8, 0x00, 0x01, 0xC0, 0xA8, 0x00, 0xC7};

Bytes without_checksum(Bytes header) {
    header[10] = 0;
    header[11] = 0;
    return header;
}

struct KnownValue {
    ChecksumKind kind;
    Bytes bytes;
    std::uint32_t value;
};

// Check values of the definitions, values from Python's zlib, and the
// Internet checksum's ones' complement corners.
const KnownValue known_values[] = {
    {ChecksumKind::crc32, text_bytes("123456789"), 0xCBF43926},
    {ChecksumKind::crc32, {}, 0},
    {ChecksumKind::crc32, text_bytes("The quick brown fox jumps over the lazy dog"), 0x414FA339},
    {ChecksumKind::adler32, text_bytes("Wikipedia"), 0x11E60398},
    {ChecksumKind::adler32, {}, 1},
    {ChecksumKind::adler32, text_bytes("The quick brown fox jumps over the lazy dog"), 0x5BDC0FDA},
    // 0xFF bytes grow the Adler sums fastest: past the first reduction, and
    // past many.
    {ChecksumKind::crc32, Bytes(5553, 0xFF), 0x1311970E},
    {ChecksumKind::adler32, Bytes(5553, 0xFF), 0x8E299C8B},
    {ChecksumKind::crc32, Bytes(100000, 0xFF), 0x68C6CEC4},
    {ChecksumKind::adler32, Bytes(100000, 0xFF), 0x149A302C},
    {ChecksumKind::inet, without_checksum(ipv4_header), 0xB861},
    {ChecksumKind::inet, ipv4_header, 0x0000},
    {ChecksumKind::inet, {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x220D},
    // Zeros sum to 0, whose complement is 0xFFFF; other multiples of 65535
    // sum to 0xFFFF, whose complement is 0.
    {ChecksumKind::inet, {}, 0xFFFF},
    {ChecksumKind::inet, {0x00}, 0xFFFF},
    {ChecksumKind::inet, {0x00, 0x00, 0x00}, 0xFFFF},
    {ChecksumKind::inet, {0xFF, 0xFF}, 0x0000},
    {ChecksumKind::inet, {0x01, 0x00, 0xFE, 0xFF}, 0x0000},
    {ChecksumKind::inet, {0x00, 0x00, 0xFF, 0xFF, 0x00}, 0x0000},
    // An odd last byte is the high byte of its word.
    {ChecksumKind::inet, {0xFF}, 0x00FF},
    {ChecksumKind::inet, {0x00, 0xFF}, 0xFF00},
    {ChecksumKind::inet, {0x12, 0x34, 0x56}, 0x97CB},
};

// Each value directly, and from the running sums of a stream in which the
// bytes start at an even and at an odd offset.
TEST(Checksums, KnownValues) {
    std::mt19937_64 rng(1);
    for (const KnownValue& known : known_values) {
        SCOPED_TRACE(testing::Message()
                     << name(known.kind) << " of " << known.bytes.size() << " bytes");
        EXPECT_EQ(checksum(known.kind, known.bytes.data(), known.bytes.size()), known.value);
        EXPECT_EQ(reference(known.kind, known.bytes), known.value);
        for (std::size_t prefix : {0, 1, 2, 7, 10}) {
            RunningSums from = folded(random_bytes(rng, prefix));
            RunningSums to = folded(known.bytes, from);
            EXPECT_EQ(checksum_between(known.kind, from, to), known.value) << prefix;
        }
    }
}

// Every length up to 300, and lengths on both sides of multiples of the
// Adler sums' reduction run (5552) and of the running sums' block (65536);
// random bytes and all 0xFF bytes.
TEST(Checksums, MatchThePlainLoops) {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) {
        lengths.push_back(n);
    }
    for (std::size_t edge : {5552, 2 * 5552, 3 * 5552, 65536, 2 * 65536}) {
        for (std::size_t n = edge - 9; n <= edge + 9; ++n) {
            lengths.push_back(n);
        }
    }
    std::mt19937_64 rng(2);
    for (std::size_t n : lengths) {
        for (const Bytes& bytes : {random_bytes(rng, n), Bytes(n, 0xFF)}) {
            RunningSums sums = folded(bytes);
            for (ChecksumKind kind : all_kinds) {
                std::uint32_t expected = reference(kind, bytes);
                ASSERT_EQ(checksum(kind, bytes.data(), n), expected) << name(kind) << ' ' << n;
                ASSERT_EQ(checksum_between(kind, RunningSums{}, sums), expected)
                    << name(kind) << ' ' << n;
            }
        }
    }
}

// The largest running Adler sums there are, 65520 each, from 0xFF bytes
// that bring the byte sum there and zeros that then bring the sum of sums
// there, followed by runs of 0xFF bytes: the most the sums can grow before
// they are reduced.
TEST(Checksums, AdlerSumsStartingAtTheirLargest) {
    constexpr std::uint64_t modulus = 65521;
    std::uint64_t ff_count = 0;
    while (255 * ff_count % modulus != modulus - 1) {
        ++ff_count;
    }
    std::uint64_t sum_of_sums = 255 * (ff_count * (ff_count + 1) / 2) % modulus;
    // Each zero adds the byte sum, which is -1.
    std::uint64_t zero_count = (sum_of_sums + 1) % modulus;
    Bytes prefix = Bytes(ff_count, 0xFF) + Bytes(zero_count, 0);
    RunningSums start = folded(prefix);
    ASSERT_EQ(start.byte_sum, modulus - 1);
    ASSERT_EQ(start.sum_of_byte_sums, modulus - 1);

    for (std::size_t n : {5551, 5552, 5553, 2 * 5552, 65536 + 1}) {
        Bytes run(n, 0xFF);
        RunningSums end = folded(run, start);
        for (ChecksumKind kind : all_kinds) {
            EXPECT_EQ(checksum_between(kind, start, end), reference(kind, run))
                << name(kind) << ' ' << n;
            EXPECT_EQ(checksum_between(kind, RunningSums{}, end), reference(kind, prefix + run))
                << name(kind) << ' ' << n;
        }
    }
}

// A stream of random pieces, with the running sums kept at every cut
// between pieces: the checksum between any two cuts is that of the bytes
// between them. Among the pieces are runs of zeros, folded as bytes and
// with fold_zeros(), and pieces whose Internet sums are multiples of 65535;
// the cuts fall at odd and even offsets, and some cuts are a range apart
// that is empty.
TEST(RunningSums, ChecksumBetweenAnyTwoCuts) {
    std::mt19937_64 rng(3);
    for (int stream = 0; stream < 8; ++stream) {
        Bytes bytes;
        RunningSums sums;
        std::vector<RunningSums> cuts = {sums};
        for (int piece = 0; piece < 60; ++piece) {
            Bytes next;
            bool as_zeros = false;
            switch (rng() % 7) {
            case 0:
                next = Bytes(rng() % 40, 0);
                break;
            case 1:
                next = Bytes(rng() % 40, 0);
                as_zeros = true;
                break;
            case 2:
                next = Bytes{0xFF, 0xFF};
                break;
            case 3:
                next = ipv4_header;
                break;
            case 4:
                next = Bytes(rng() % 300, 0xFF);
                break;
            default:
                next = random_bytes(rng, rng() % 300);
                break;
            }
            if (as_zeros) {
                fold_zeros(sums, next.size());
            } else {
                fold(sums, next.data(), next.size());
            }
            bytes = bytes + next;
            cuts.push_back(sums);
            if (rng() % 8 == 0) {
                cuts.push_back(sums); // an empty range
            }
        }
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            for (std::size_t j = i; j < cuts.size(); ++j) {
                auto first = bytes.begin() + static_cast<std::ptrdiff_t>(cuts[i].length);
                auto last = bytes.begin() + static_cast<std::ptrdiff_t>(cuts[j].length);
                Bytes range(first, last);
                for (ChecksumKind kind : all_kinds) {
                    ASSERT_EQ(checksum_between(kind, cuts[i], cuts[j]), reference(kind, range))
                        << name(kind) << " from " << cuts[i].length << " to " << cuts[j].length;
                }
            }
        }
    }
}

// However the bytes are split among calls, and wherever the pieces lie in
// memory, the sums come out the same.
TEST(RunningSums, FoldingInPiecesIsFoldingAtOnce) {
    std::mt19937_64 rng(4);
    Bytes bytes = random_bytes(rng, 70000) + Bytes(3000, 0) + random_bytes(rng, 5);
    RunningSums whole = folded(bytes);
    for (std::size_t largest_piece : {1, 3, 17, 9000}) {
        RunningSums pieces;
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t n = std::min(bytes.size() - at, 1 + rng() % largest_piece);
            fold(pieces, bytes.data() + at, n);
            at += n;
        }
        EXPECT_EQ(pieces, whole) << largest_piece;
    }
}

// fold_zeros() leaves the sums that folding as many zero bytes leaves,
// whatever came before them.
TEST(RunningSums, FoldingZerosIsFoldingZeroBytes) {
    std::mt19937_64 rng(5);
    const std::size_t counts[] = {0,    1,    2,    3,     7,     8,     9,     15,      16,     17,
                                  5551, 5552, 5553, 65535, 65536, 65537, 70001, 1 << 20, 3000017};
    for (std::size_t prefix : {0, 1, 2, 13, 5553}) {
        RunningSums start = folded(random_bytes(rng, prefix));
        for (std::size_t n : counts) {
            RunningSums bytes = folded(Bytes(n, 0), start);
            RunningSums zeros = start;
            fold_zeros(zeros, n);
            EXPECT_EQ(zeros, bytes) << prefix << " bytes and " << n << " zeros";
        }
    }
}

// Billions of zeros: against Python's zlib, and split into parts in
// different ways, which carry the CRC register with different powers.
TEST(RunningSums, FoldingBillionsOfZeros) {
    const Bytes digits = text_bytes("123456789");
    const Bytes abc = text_bytes("abc");
    RunningSums sums = folded(digits);
    fold_zeros(sums, 1000000001);
    fold(sums, abc.data(), abc.size());
    // zlib.crc32 and zlib.adler32 of the same bytes.
    EXPECT_EQ(checksum_between(ChecksumKind::crc32, RunningSums{}, sums), 0xFDA7AF87u);
    EXPECT_EQ(checksum_between(ChecksumKind::adler32, RunningSums{}, sums), 0x06050304u);
    // The zeros add nothing to the Internet sum, but as an odd count they
    // put "abc" at an even offset, as a single zero does.
    EXPECT_EQ(checksum_between(ChecksumKind::inet, RunningSums{}, sums),
              reference_inet(digits + Bytes{0} + abc));

    std::mt19937_64 rng(6);
    RunningSums start = folded(random_bytes(rng, 11));
    for (std::uint64_t total :
         {std::uint64_t{1} << 32, std::uint64_t{3} << 40, ~std::uint64_t{0} / 3}) {
        RunningSums at_once = start;
        fold_zeros(at_once, total);
        for (int split = 0; split < 5; ++split) {
            RunningSums in_parts = start;
            std::uint64_t left = total;
            while (left > 0) {
                std::uint64_t part = std::min(left, rng() % total + 1);
                fold_zeros(in_parts, part);
                left -= part;
            }
            EXPECT_EQ(in_parts, at_once) << total;
        }
    }
}

} // namespace
