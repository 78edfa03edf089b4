// The additions to the format end to end: byte order, repeats, padding,
// names, computed values, checksums and comments in numeric lines, their
// errors with the place each message names, and what --strict makes of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using bytesmith_test::hex;
using bytesmith_test::messages;
using bytesmith_test::Result;
using bytesmith_test::run_program;
using bytesmith_test::TempFile;
using namespace std::string_literals;

// A message about a line of standard input, followed by its place.
std::string problem(int line, int column, const std::string& text) {
    // The expected standard error is two parts: what messages() makes of the PROG line, then the
    // place line. For example, problem(2, 5, "Undefined name `x'") ends with "standard input:2:5:
    // Undefined name `x'\n".
    return messages("PROG: " + text + " on line " + std::to_string(line) + "\n") +
           "standard input:" + std::to_string(line) + ":" + std::to_string(column) + ": " + text +
           "\n";
}

// One row of a table. The input goes to standard input with no operands, and bytes is compared
// with hex() of the output. The name also becomes the test's name, so it must be unique within its
// table.
struct Case {
    const char* name;
    std::string input;
    std::string bytes; // hexadecimal
    std::string err;
    int status;
};

// Googletest finds this by argument-dependent lookup when it prints a parameter. It prints only
// the name, so a failing row such as longer_than_a_write does not dump its whole expected string.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Every row of every table below runs through both tests of this fixture.
class Additions : public testing::TestWithParam<Case> {};

// The output is compared as hex, so a mismatch prints readable bytes. Error rows still expect the
// bytes written before the error, along with status 1.
TEST_P(Additions, TranslateToBytesMessagesAndStatus) {
    const Case& c = GetParam();
    Result run = run_program({}, c.input);
    EXPECT_EQ(hex(run.out), c.bytes);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

// With --strict every addition is invalid input, where the line stops.
TEST_P(Additions, AreInvalidInputWhenStrict) {
    // Every row, error rows included, must fail with status 1 under --strict. No place line
    // ("standard input:...") may appear, only the PROG-style message.
    const Case& c = GetParam();
    Result run = run_program({"--strict"}, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": Invalid input on line "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("standard input:"), std::string::npos) << run.err;
}

// Output is little-endian until '>' and again after '<'. Every line starts little-endian once
// more, so "\#> S 1" then "\#S 1" gives 00 01 then 01 00.
const Case byte_order_cases[] = {
    {"big_then_little", "\\#> S 258 < S 258", "01 02 02 01", "", 0},
    {"every_width", "\\#> C 1 S 2 I 3 L 4",
     "01 00 02 00 00 00 03 00 00 00 00 00 00 00 04", "", 0},
    {"decimals", "\\#> F 1.5 D 1.5", "3f c0 00 00 3f f8 00 00 00 00 00 00", "", 0},
    {"negative", "\\#> S -2 I -1", "ff fe ff ff ff ff", "", 0},
    {"byte_escapes_keep_their_order", "\\#> \\x01\\x02 S 0x0102", "01 02 01 02", "", 0},
    {"every_line_starts_little_endian", "\\#> S 1\n\\#S 1", "00 01 01 00", "", 0},
    {"no_blank_needed", "\\#>S1<S1", "00 01 01 00", "", 0},
};

// A '*' count repeats the item just before it. In count_to_an_offset_from_the_item, $ is 3 where
// 0xff stands, so the count is 8 - 3 = 5 and the output ends at offset 8.
const Case repeat_cases[] = {
    {"number", "\\#C 0*4", "00 00 00 00", "", 0},
    {"wide_big_endian_number", "\\#> I 0xdeadbeef*2", "de ad be ef de ad be ef", "", 0},
    {"byte_escape", "\\#\\xff*3", "ff ff ff", "", 0},
    {"zero_of_a_lone_backslash", "\\#\\*3", "00 00 00", "", 0},
    {"decimal", "\\#F 1.5*2", "00 00 c0 3f 00 00 c0 3f", "", 0},
    {"blanks_around_the_star", "\\#C 7 * 3", "07 07 07", "", 0},
    {"once_is_the_item", "\\#C 7*1", "07", "", 0},
    {"never_removes_the_item", "\\#C 7*0 8", "08", "", 0},
    {"count_from_an_expression", "\\#C 1*(2*3)", "01 01 01 01 01 01", "", 0},
    {"count_to_an_offset_from_the_item", "\\#C 1 2 3 0xff*(8 - $)", "01 02 03 ff ff ff ff ff",
     "", 0},
    {"count_from_an_earlier_name", "\\#C 1 2 3\n\\#n: C 9*n", "01 02 03 09 09 09", "", 0},
    {"longer_than_a_write", "\\#S 0x0102*70000 C 3",
     [] {
         // Each pair is "02 01 " with a trailing blank, and "03" closes the string without one, to
         // match hex()'s separators. That makes 140000 repeated bytes, more than one write.
         std::string h;
         for (int i = 0; i < 70000; ++i) {
             h += "02 01 ";
         }
         return h + "03";
     }(),
     "", 0},
};

// '@' pads zero bytes up to an absolute offset; '%' pads up to a multiple. "C 1 %3 C 2" pads from
// offset 1 to offset 3 with two zeros. In to_an_earlier_name, n is 3, so @(n * 2) pads from 4 to
// 6.
const Case padding_cases[] = {
    {"to_an_offset", "\\#C 1 @4 C 2", "01 00 00 00 02", "", 0},
    {"to_where_it_is", "\\#C 1 @1 C 2 @0x2", "01 02", "", 0},
    {"to_an_alignment", "\\#C 1 %4 C 2 %4", "01 00 00 00 02 00 00 00", "", 0},
    {"aligned_already", "\\#%4 C 1 2 %2 %1", "01 02", "", 0},
    {"to_an_odd_alignment", "\\#C 1 %3 C 2", "01 00 00 02", "", 0},
    {"to_an_earlier_name", "\\#C 1 2 3\n\\#n: C 1\n\\#@(n * 2)", "01 02 03 01 00 00", "", 0},
};

// "\#$ C $ $" writes $ = 0 as four zero bytes under the line's starting type. The C items then
// each take their own offsets, 4 and 5. In length_before_its_data, start is 2 and end is 5, giving
// big-endian 00 03.
const Case value_cases[] = {
    {"here", "\\#$ C $ $", "00 00 00 00 04 05", "", 0},
    {"earlier_name", "\\#C 1\n\\#x: C 2\n\\#I x", "01 02 01 00 00 00", "", 0},
    {"later_name", "\\#C end 1 2\n\\#end:", "03 01 02", "", 0},
    {"length_before_its_data", "\\#> S (end - start)\n\\#start: C 1 2 3\n\\#end:",
     "00 03 01 02 03", "", 0},
    {"operators", "\\#I (2 + 3 * 4) (2 - 5) (-(1 + 1)) (0x10*0b11)",
     "0e 00 00 00 fd ff ff ff fe ff ff ff 30 00 00 00", "", 0},
    {"wrapping", "\\#L (0xffffffffffffffff + 2) (0x100000000 * 0x100000000)",
     "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "", 0},
    {"as_decimals", "\\#F (3) D (0-2)", "00 00 40 40 00 00 00 00 00 00 00 c0", "", 0},
    {"later_name_repeated", "\\#C end*3\n\\#end:", "03 03 03", "", 0},
    {"later_name_repeated_never", "\\#C end*0 1\n\\#end:", "01", "", 0},
    {"under_a_type_that_writes_nothing", "\\#\\#Z end 5\n\\#end: C 1", "01", "", 0},
    {"name_spelling", "\\#C 1\n\\#_a1B: C _a1B", "01 01", "", 0},
    {"names_at_one_offset", "\\#a: b: C a b", "00 00", "", 0},
    {"name_after_items", "\\#C 1 x: 2\n\\#C x", "01 02 01", "", 0},
    {"later_name_after_items", "\\#I (e - s)\n\\#s: C 1 2 3 e:", "03 00 00 00 01 02 03", "", 0},
};

const Case checksum_cases[] = {
    {"crc32_check_value", "\\#s:\n123456789\n\\#> I crc32(s, $)",
     "31 32 33 34 35 36 37 38 39 cb f4 39 26", "", 0},
    {"adler32_check_value", "\\#s:\nWikipedia\n\\#> I adler32(s, $)",
     "57 69 6b 69 70 65 64 69 61 11 e6 03 98", "", 0},
    {"little_endian", "\\#s:\n123456789\n\\#I crc32(s, $)",
     "31 32 33 34 35 36 37 38 39 26 39 f4 cb", "", 0},
    {"of_nothing", "\\#s: > I crc32(s, s) adler32($, $) S inet(s, s)",
     "00 00 00 00 00 00 00 01 ff ff", "", 0},
    {"internet_checksum_over_its_own_field",
     "\\#ip: C 0x45 0 > S 0x73 0 0x4000 C 0x40 0x11 > S inet(ip, end) C 0xc0 0xa8 0 1 0xc0 "
     "0xa8 0 0xc7\n\\#end:",
     "45 00 00 73 00 00 40 00 40 11 b8 61 c0 a8 00 01 c0 a8 00 c7", "", 0},
    {"before_its_range", "\\#> I crc32(d, e)\n\\#d:\n123456789\n\\#e:",
     "cb f4 39 26 31 32 33 34 35 36 37 38 39", "", 0},
    {"of_a_value_known_later", "\\#s: C e\n\\#e: > I crc32(s, e)", "01 a5 05 df 1b", "", 0},
    {"with_blanks", "\\#s: C 1\n\\#> I crc32 ( s , $ )", "01 a5 05 df 1b", "", 0},
};

// A ';' ends the line's items wherever it falls, even right after a number with no blank.
const Case comment_cases[] = {
    {"after_items", "\\#C 1 ; two", "01", "", 0},
    {"a_line_of_its_own", "\\#; nothing here\n\\#C 2", "02", "", 0},
    {"right_after_a_number", "\\#C 1;2", "01", "", 0},
    // The integer reader takes the blank after a minus sign and stops: 0.
    {"after_a_minus_and_a_blank", "\\#C 1 - ; x", "01 00", "", 0},
};

// Each error keeps the bytes written before it and exits with status 1. Columns count bytes from
// 1: in "\#C x 2", the x is column 5. In nested_too_deep, column 261 is the 257th '(' after the
// four characters "\#C ".
const Case error_cases[] = {
    {"undefined_name", "\\#C 1\n\\#C x 2", "01", problem(2, 5, "Undefined name `x'"), 1},
    {"undefined_name_in_an_expression", "\\#C 1\n\\#> S (x - 1) 2\n\\#C 3",
     "01", problem(2, 7, "Undefined name `x'"), 1},
    {"second_definition", "\\#x: C 1\n\\#C 2 x: 3", "01 02", problem(2, 7, "Second definition of `x'"),
     1},
    {"count_before_its_name", "\\#C 1*n\n\\#n:", "01",
     problem(1, 7, "Name `n' used before its definition"), 1},
    {"offset_behind", "\\#C 1 2 3 @2", "01 02 03",
     problem(1, 11, "Offset 0x2 behind the output at 0x3"), 1},
    {"offset_negative", "\\#@(0 - 1)", "",
     problem(1, 3, "Offset 0xffffffffffffffff behind the output at 0x0"), 1},
    {"alignment_zero", "\\#C 1 %0", "01", problem(1, 7, "Alignment not positive"), 1},
    {"count_negative", "\\#C 1*(0 - 1)", "01", problem(1, 6, "Negative count"), 1},
    {"nothing_to_repeat_at_the_start", "\\#*2", "", problem(1, 3, "Nothing to repeat"), 1},
    {"nothing_to_repeat_after_a_type", "\\#C 1 S*2", "01", problem(1, 8, "Nothing to repeat"), 1},
    {"nothing_to_repeat_after_a_repeat", "\\#C 1*2*2", "01 01", problem(1, 8, "Nothing to repeat"),
     1},
    {"nothing_to_repeat_after_a_name", "\\#C 1 x:*2", "01", problem(1, 9, "Nothing to repeat"),
     1},
    {"range_end_before_its_start", "\\#C 1\n\\#b: C 2\n\\#I crc32($, b)", "01 02",
     problem(3, 5, "Range end before its start"), 1},
    {"later_range_end_before_its_start", "\\#a: I crc32(a, b)\n\\#b:\n\\#C 1\n\\#I crc32(c, a)\n\\#c:",
     "1c df 44 21 01", problem(4, 5, "Range end before its start"), 1},
    {"checksums_in_a_cycle", "\\#a: > S crc32(a, b) crc32(a, b)\n\\#b:", "",
     problem(1, 10, "Checksum in a cycle"), 1},
    {"reserved_name_defined", "\\#inet: C 1", "", problem(1, 3, "Reserved name `inet'"), 1},
    {"reserved_name_used", "\\#C (adler32 + 1)", "", problem(1, 6, "Reserved name `adler32'"), 1},
    {"unfinished_expression", "\\#C 5 (1 +)", "05", problem(1, 11, "Invalid input"), 1},
    {"unclosed_parenthesis", "\\#C (1", "", problem(1, 7, "Invalid input"), 1},
    {"checksum_without_comma", "\\#C crc32(a b)", "", problem(1, 13, "Invalid input"), 1},
    {"checksum_range_of_a_number", "\\#C crc32(0, $)", "", problem(1, 11, "Invalid input"), 1},
    {"unknown_function", "\\#C 1 sum(a, b)", "01", problem(1, 7, "Invalid input"), 1},
    {"still_invalid", "\\#C 1 + 2", "01", problem(1, 7, "Invalid input"), 1},
    {"nested_too_deep", "\\#C " + std::string(300, '(') + "1" + std::string(300, ')'), "",
     problem(1, 261, "Invalid input"), 1},
};

// Googletest appends this string to the test name, so each table's row names must be distinct and
// usable in a test name.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// A test is then named, for example,
// ByteOrder/Additions.TranslateToBytesMessagesAndStatus/big_then_little.
INSTANTIATE_TEST_SUITE_P(ByteOrder, Additions, testing::ValuesIn(byte_order_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Repeats, Additions, testing::ValuesIn(repeat_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Padding, Additions, testing::ValuesIn(padding_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Values, Additions, testing::ValuesIn(value_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Checksums, Additions, testing::ValuesIn(checksum_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Comments, Additions, testing::ValuesIn(comment_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Errors, Additions, testing::ValuesIn(error_cases), case_name);

// A checksum reaches back over bytes written out long before, and a held
// value keeps every byte after it however many there are.
TEST(LongRanges, AreChecksummedAndHeldWhole) {
    // Three hundred thousand 0xab bytes come before the checksums, so both sums reach back over
    // every one of them. That gives 300000 + 4 + 4 = 300008 bytes.
    Result run =
        run_program({}, "\\#s:\n\\#C 0xab*300000\n\\#> I crc32(s, $) adler32(s, e)\n\\#e:\n");
    ASSERT_EQ(run.out.size(), 300008u);
    EXPECT_EQ(run.out.substr(0, 300000), std::string(300000, '\xab'));
    EXPECT_EQ(hex(run.out.substr(300000)), "d9 1d a1 1e 35 85 f6 28");
    EXPECT_EQ(run.status, 0);
    // The length comes before its data: s is 4 and e is 300004, so big-endian I (e - s) writes 00
    // 04 93 e0 before the first 07.
    Result held = run_program({}, "\\#> I (e - s)\n\\#s: C 7*300000\n\\#e:\n");
    ASSERT_EQ(held.out.size(), 300004u);
    EXPECT_EQ(hex(held.out.substr(0, 5)), "00 04 93 e0 07");
    EXPECT_EQ(held.out.substr(4), std::string(300000, '\x07'));
}

// What the additions leave as it was: a type escape, the translation error.
TEST(AdditionsLeave, TypeEscapesAndTranslationErrorsAsTheyWere) {
    // \#> is a type escape still: the type '>' writes nothing.
    Result escape = run_program({}, "\\#I 1 \\#> 2 S 3");
    // I 1 writes 01 00 00 00, the 2 under type '>' writes nothing, and S 3 writes 03 00.
    EXPECT_EQ(hex(escape.out), "01 00 00 00 03 00");
    EXPECT_EQ(escape.status, 0);
    // A translation error ends the line's additions with it; a name defined
    // before it stays.
    Result ignored = run_program({}, "\\#x: C 1 -y *2\n\\#C x\n");
    EXPECT_EQ(hex(ignored.out), "01 00");
    EXPECT_EQ(ignored.err,
              messages("PROG: Error while translating number on line 1\n.Line ignored from `y "
                       "*2'\n") +
                  "standard input:1:10: Error while translating number: the rest of the line is "
                  "ignored\n");
    EXPECT_EQ(ignored.status, 0);
}

// Each file operand is a description of its own: its names and its offsets.
TEST(AdditionsPerDescription, NamesAndOffsetsStartAgainInEveryFile) {
    // File b pads to its own offset 2 even though three bytes are already out. Its own later a, at
    // offset 3, is what C a writes. File a's a neither clashes with it nor is seen.
    TempFile a("\\#a: C 1 2 3\n"), b("\\#@2 C a\n\\#a:\n");
    Result run = run_program({a.path(), b.path()}, "");
    EXPECT_EQ(hex(run.out), "01 02 03 00 00 03");
    EXPECT_EQ(run.status, 0);
    // An a defined only in the first file is undefined in the second. The place names c's path at
    // column 5.
    TempFile c("\\#C a\n");
    Result undefined = run_program({a.path(), c.path()}, "");
    EXPECT_EQ(undefined.err, messages("PROG: Undefined name `a' on line 1\n") + c.path() +
                                 ":1:5: Undefined name `a'\n");
    EXPECT_EQ(undefined.status, 1);
}

// Places name the file and count the columns of the whole line in bytes.
TEST(Places, NameTheFileLineAndColumnOfEveryMessage) {
    TempFile f("A\nlabel\t\\#C 1 -y\n\xc3\xa9\t\\#C 2 \xe9\n");
    Result run = run_program({f.path()}, "");
    EXPECT_EQ(hex(run.out), "41 01 02");
    EXPECT_EQ(run.err,
              messages("PROG: Error while translating number on line 2\n.Line ignored from `y'\n") +
                  f.path() +
                  ":2:13: Error while translating number: the rest of the line is ignored\n" +
                  messages("PROG: Invalid input on line 3\n") + f.path() + ":3:10: Invalid input\n");
    EXPECT_EQ(run.status, 1);
}

} // namespace
