// Bad input end to end: random bytes, bytes outside the character classes,
// very long lines and input that stops in the middle of an escape.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using bytesmith_test::hex;
using bytesmith_test::Result;
using bytesmith_test::run_program;
using bytesmith_test::TempFile;
using namespace std::string_literals;

// The words a message about a description begins with, besides invalid
// input, that end the run.
const char* const description_problems[] = {
    "Undefined name `",  "Second definition of `", "Name `",
    "Offset ",           "Alignment not positive",  "Negative count",
    "Nothing to repeat", "Range end before its start", "Checksum in a cycle",
    "Reserved name `",
};

// Every line of standard error is one of the program's messages (without
// --strict followed by the place it is about), and the status is 0, or 1
// right after a message that ends the run.
void expect_clean_finish(const Result& run, bool strict) {
    ASSERT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status;
    const std::string program = BYTESMITH_PROGRAM;
    std::size_t at = 0;
    std::string last;    // the last line
    std::string message; // the last message, places aside
    bool place_due = false;
    while (at < run.err.size()) {
        std::size_t nl = run.err.find('\n', at);
        ASSERT_NE(nl, std::string::npos) << "unfinished message";
        std::string line = run.err.substr(at, nl - at);
        at = nl + 1;
        // The ignored rest of a line may hold control characters, newlines too.
        if (last.rfind(".Line ignored from `", 0) == 0 && line.rfind("standard input:", 0) != 0 &&
            line.rfind(program, 0) != 0) {
            continue;
        }
        if (line.rfind("standard input:", 0) == 0) {
            EXPECT_TRUE(place_due) << "a place after no message: " << line;
            place_due = false;
            last = line;
            continue;
        }
        EXPECT_FALSE(place_due) << "no place after: " << message;
        bool stopping = line.rfind(program + ": Invalid input on line ", 0) == 0;
        for (const char* problem : description_problems) {
            stopping = stopping || (!strict && line.rfind(program + ": " + problem, 0) == 0);
        }
        bool known = stopping ||
                     line.rfind(program + ": Error while translating number on line ", 0) == 0 ||
                     line.rfind(".Line ignored from `", 0) == 0;
        EXPECT_TRUE(known) << line;
        if (line.rfind(program, 0) == 0) {
            message = line;
        }
        place_due = !strict && line.rfind(program + ": Error while", 0) != 0;
        last = line;
    }
    EXPECT_FALSE(place_due) << "no place after: " << message;
    bool stopped = message.rfind(program + ": Error while", 0) != 0 && !message.empty();
    EXPECT_EQ(run.status == 1, stopped) << run.err.substr(0, 200);
}

TEST(RandomInput, ArbitraryBytesFinishCleanly) {
    std::mt19937_64 random(20261210);
    std::string input(8 << 20, '\0');
    for (char& c : input) {
        c = static_cast<char>(random());
    }
    expect_clean_finish(run_program({}, input), false);
    expect_clean_finish(run_program({"--strict"}, input), true);
}

// Short lines from the characters that mean something, so that numeric
// lines, escapes and numbers meet in every order. Most of these inputs stop
// at an error, so each is small and there are many.
void random_descriptions(const std::string& alphabet, std::uint64_t seed,
                         const std::vector<std::string>& options, bool strict) {
    std::mt19937_64 random(seed);
    for (int round = 0; round < 40; ++round) {
        std::string input;
        while (input.size() < 50000) {
            input += random() % 2 ? "\\#" : "";
            for (std::size_t n = random() % 40; n > 0; --n) {
                input += alphabet[random() % alphabet.size()];
            }
            input += '\n';
        }
        SCOPED_TRACE(round);
        expect_clean_finish(run_program(options, input), strict);
    }
}

const std::string description_characters =
    "\\\\\\###^^CSILFD0123456789abfxXbB.,-+eE \t\n\0\x80\xff"s;

TEST(RandomInput, DescriptionCharactersFinishCleanly) {
    random_descriptions(description_characters, 7, {"--strict"}, true);
    random_descriptions(description_characters, 7, {}, false);
}

TEST(RandomInput, AdditionCharactersFinishCleanly) {
    random_descriptions(description_characters + "<>*@%$();:_ab:(crc32)(adler32)inet,,", 11, {},
                        false);
}

struct Case {
    const char* name;
    std::string input;
    std::string bytes; // hexadecimal
    int status;
};

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, TranslatesToBytesAndStatus) {
    const Case& c = GetParam();
    Result run = run_program({}, c.input);
    EXPECT_EQ(hex(run.out), c.bytes);
    EXPECT_EQ(run.status, c.status) << run.err;
}

// Bytes of 0x80 and above belong to no character class; a zero byte ends a
// line's content wherever it stands.
const Case byte_cases[] = {
    {"text_high_bytes_as_they_stand", "\x80\xfe\xff\n", "80 fe ff", 0},
    {"text_caret_high_byte", "^\x80^\xff", "40 bf", 0},
    {"text_backslash_high_byte", "\\\x80\\\xff", "80 ff", 0},
    {"text_hex_escape_stops_at_high_byte", "\\x4\xe1", "04 e1", 0},
    {"high_bytes_in_label", "\xff\xfe\tA\n\x80\t\\#C 66", "41 42", 0},
    {"text_zero_after_caret", "^\0A\nB"s, "c0 42", 0},
    {"text_zero_after_backslash", "\\\0A\nB"s, "00 42", 0},
    {"text_zero_inside_hex_escape",
     "\\x4\0"
     "1\nB"s,
     "04 42", 0},
    {"numeric_high_byte_first", "\\#\x80", "", 1},
    {"numeric_high_byte_after_number", "\\#C 7\xff", "07", 1},
    {"numeric_high_byte_type_escape", "\\#\\#\xff 5 C 6", "06", 0},
    {"numeric_zero_after_marker", "\\#\0C 5\nA"s, "41", 0},
    {"numeric_zero_after_backslash", "\\#C\\\0 5\nA"s, "00 41", 0},
    {"numeric_zero_after_minus", "\\#C -\0 5\nA"s, "41", 0},
    {"numeric_zero_inside_decimal",
     "\\#D 1.\0"
     "5\nA"s,
     "00 00 00 00 00 00 f0 3f 41", 0},
};

// The input ends, without a newline, in the middle of an escape.
const Case end_cases[] = {
    {"text_hex_escape_without_digits", "A\\x", "41 00", 0},
    {"text_octal_escape_of_one_digit", "A\\1", "41 01", 0},
    {"text_caret", "A^", "41 c0", 0},
    {"text_backslash", "A\\", "41 00", 0},
    {"numeric_hex_escape_without_digits", "\\#C 65\\x", "41 00", 0},
    {"numeric_octal_escape_of_one_digit", "\\#C 65\\1", "41 01", 0},
    {"numeric_caret", "\\#C 65^", "41", 1},
    {"numeric_backslash", "\\#C 65\\", "41 00", 0},
    {"numeric_type_escape_without_type", "\\#C 65\\#", "41 00", 1},
    {"numeric_exponent_marker", "\\#D 1e", "00 00 00 00 00 00 f0 3f", 1},
};

// Count items from first on, each written with format, one blank apart.
std::string table(const char* format, int first, int count) {
    std::string items;
    char item[16];
    for (int k = 0; k < count; ++k) {
        std::snprintf(item, sizeof item, format, first + k);
        if (k > 0) {
            items += ' '; // not a string sum, which g++ 12 warns of in Release builds
        }
        items += item;
    }
    return items;
}

// A numeric line of the items after marker, with a zero byte in place of
// the item character at zero_at.
std::string table_with_zero(const std::string& marker, const std::string& items,
                            std::size_t zero_at) {
    std::string line = marker + items;
    line[marker.size() + zero_at] = '\0';
    return line + "\n";
}

std::string decimal_table(std::size_t zero_at) {
    return table_with_zero("\\#C ", table("%d", 100, 100), zero_at);
}

std::string escape_table(std::size_t zero_at) {
    return table_with_zero("\\#", table("\\x%02x", 0x40, 60), zero_at);
}

// The hexadecimal of count bytes counting up from first, then of more.
std::string counting(int first, int count, const std::string& more = "") {
    std::string bytes;
    for (int k = 0; k < count; ++k) {
        bytes += static_cast<char>(first + k);
    }
    return hex(bytes + more);
}

// Tables are read 64 characters at a time from their first item on, and
// what follows a zero byte is still in memory behind it: a zero byte ends a
// table wherever it falls in or after a window. The tables count up from
// 100 in decimal (four characters an item), from \x40 in escapes (five),
// and from 0x40 in hexadecimal (five) and in eight-digit words (eleven).
const Case zero_in_table_cases[] = {
    {"escapes", "\\#\\x41 \0\\x42\n"s, "41", 0},
    {"numbers", "\\#C 1 2\0 3\n"s, "01 02", 0},
    {"decimal_last_digit_in_the_window", decimal_table(62), counting(100, 15, "\x0b"), 0},
    {"decimal_last_blank_in_the_window", decimal_table(63), counting(100, 16), 0},
    {"decimal_first_after_the_window", decimal_table(64), counting(100, 16), 0},
    {"decimal_inside_a_number_across_windows", decimal_table(125), counting(100, 31, "\x01"), 0},
    {"decimal_blank_after_a_number_across_windows", decimal_table(127), counting(100, 32), 0},
    {"decimal_far_into_the_table", decimal_table(363), counting(100, 91), 0},
    {"escape_last_blank_read", escape_table(59), counting(0x40, 12), 0},
    {"escape_first_of_the_next_window", escape_table(60), counting(0x40, 12), 0},
    {"escape_last_digit_in_the_window", escape_table(63), counting(0x40, 12, "\x04"), 0},
    {"escape_blank_after_the_window", escape_table(64), counting(0x40, 13), 0},
    {"escape_far_into_the_table", escape_table(254), counting(0x40, 51), 0},
    {"hex_blank_after_the_window", table_with_zero("\\#C ", table("0x%02x", 0x40, 40), 64),
     counting(0x40, 13), 0},
    {"hex_words_blank_after_the_window", table_with_zero("\\#C ", table("0x%08x", 0x40, 40), 65),
     counting(0x40, 6), 0},
};

std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Bytes, BadInput, testing::ValuesIn(byte_cases), case_name);
INSTANTIATE_TEST_SUITE_P(EndOfInput, BadInput, testing::ValuesIn(end_cases), case_name);
INSTANTIATE_TEST_SUITE_P(ZeroInTable, BadInput, testing::ValuesIn(zero_in_table_cases), case_name);

TEST(EndOfInput, EscapeDoesNotReachIntoTheNextFile) {
    TempFile first("A\\x4");
    TempFile second("1^");
    TempFile third("\\#C\\1");
    Result run = run_program({first.path(), second.path(), third.path()}, "");
    EXPECT_EQ(hex(run.out), "41 04 31 c0 01");
    EXPECT_EQ(run.status, 0);
}

TEST(LongLines, TwentyMegabyteLineIsTranslatedWhole) {
    std::string line(20 << 20, 'z');
    line.replace(line.size() / 2, 4, "\\x42");
    Result run = run_program({}, "label\t" + line + "\nB");
    std::string expected(20 << 20, 'z');
    expected.replace(expected.size() / 2, 4, "B");
    ASSERT_EQ(run.out.size(), expected.size() + 1);
    EXPECT_TRUE(run.out == expected + "B");
    EXPECT_EQ(run.status, 0);
}

TEST(LongLines, NumericLineOfTwentyMegabytes) {
    std::string line = "\\#L";
    while (line.size() < (20u << 20)) {
        line += " 1";
    }
    Result run = run_program({}, line + "\n");
    std::size_t count = (line.size() - 3) / 2;
    ASSERT_EQ(run.out.size(), 8 * count);
    EXPECT_EQ(hex(run.out.substr(run.out.size() - 8)), "01 00 00 00 00 00 00 00");
    EXPECT_EQ(run.status, 0);
}

} // namespace
