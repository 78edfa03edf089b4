// --listing and --compare end to end: the listing's exact text, the
// messages at the first difference from a file, and the exit status.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "library/listing.hpp"
#include "run_program.hpp"

namespace {

using bytesmith_test::FedPipe;
using bytesmith_test::read_file;
using bytesmith_test::messages;
using bytesmith_test::Result;
using bytesmith_test::run_any;
using bytesmith_test::run_program;
using bytesmith_test::TempFile;
using namespace std::string_literals;

// One run of --listing with the case's input on standard input. listing is the whole expected
// standard output, err the expected standard error (already passed through messages where there is
// any), and status the exit status. name also names the test instance.
struct ListingCase {
    const char* name;
    std::string input;
    std::string listing;
    std::string err;
    int status;
};

// Google Test finds this through argument-dependent lookup, so a failing case is printed by its
// name rather than as the raw bytes of its strings.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is parameterized by ListingCase, and both case tables below are instantiated on it.
class Listing : public testing::TestWithParam<ListingCase> {};

// Only --listing is passed, so every listed row, caret row and name row must come from the input
// alone, and all three results are checked for each case.
TEST_P(Listing, ShowsEveryLineBesideItsOffsetAndBytes) {
    const ListingCase& c = GetParam();
    Result run = run_program({"--listing"}, c.input);
    // The source is copied as it stands, carriage returns and a zero byte included, even where the
    // bytes stop short of it: ab\0cd makes only 61 62. A line making no bytes shows blanks in
    // place of bytes, and an empty line shows only its number and offset.
    EXPECT_EQ(run.out, c.listing);
    // Each reported problem gives two messages, one naming the line only and one as
    // path:line:column. With multibyte characters, the column counts bytes (15 in that case),
    // while the caret row gives each such character a single blank.
    EXPECT_EQ(run.err, c.err);
    // A translation error still exits 0 and keeps the bytes made before it. Invalid input exits 1
    // and ends the listing after its caret row. A caret row comes right under the row holding the
    // source, before any further rows of that line.
    EXPECT_EQ(run.status, c.status);
}

// Each row holds a right-aligned six-column line number, a space, the offset as eight hex digits,
// a space, and up to eight bytes as two hex digits and a space each, padded so the source starts
// at column 40: 6 + 1 + 8 + 1 + 8 × 3 = 40. Further rows of a long line repeat the number with the
// offset eight bytes on and no source. A caret row starts with ****, keeps each tab of the source
// and puts one blank for each other character before the column.
const ListingCase listing_cases[] = {
    {"text_and_numeric_lines", "magic\tGIF\n\\#S 258 C 0xff\n",
     "     1 00000000 47 49 46                magic\tGIF\n"
     "     2 00000003 02 01 ff                \\#S 258 C 0xff\n",
     "", 0},
    {"long_line_goes_on_in_rows_of_eight",
     "\\#C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\nend\n",
     "     1 00000000 01 02 03 04 05 06 07 08 \\#C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"
     "     1 00000008 09 0a 0b 0c 0d 0e 0f 10\n"
     "     1 00000010 11 12\n"
     "     2 00000012 65 6e 64                end\n",
     "", 0},
    {"exactly_eight_bytes_take_one_row", "\\#L -1\n",
     "     1 00000000 ff ff ff ff ff ff ff ff \\#L -1\n", "", 0},
    {"lines_that_make_nothing_keep_their_rows", "A\n\nlabel\t\n\\#\nB",
     "     1 00000000 41                      A\n"
     "     2 00000001\n"
     "     3 00000001                         label\t\n"
     "     4 00000001                         \\#\n"
     "     5 00000001 42                      B\n",
     "", 0},
    {"carriage_return_stays_in_the_source", "one\r\n\\#C 1\r\n",
     "     1 00000000 6f 6e 65 0d             one\r\n"
     "     2 00000004 01                      \\#C 1\r\n",
     "", 0},
    {"translation_error_points_at_the_minus_sign", "x\t\\#C 1 -y 2\nB\n",
     "     1 00000000 01                      x\t\\#C 1 -y 2\n"
     "****                                     \t      ^ column 9: Error while translating "
     "number: the rest of the line is ignored\n"
     "     2 00000001 42                      B\n",
     messages("PROG: Error while translating number on line 1\n.Line ignored from `y 2'\n"
              "standard input:1:9: Error while translating number: the rest of the line is ignored\n"), 0},
    {"caret_keeps_the_tabs_of_the_line", "a\tb\t\\#C 1 ?\nB\n",
     "     1 00000000 01                      a\tb\t\\#C 1 ?\n"
     "****                                     \t \t      ^ column 11: Invalid input\n",
     messages("PROG: Invalid input on line 1\nstandard input:1:11: Invalid input\n"), 1},
    {"caret_counts_a_utf8_character_once", "gr\xc3\xb6\xc3\x9f" "e\t\\#C 1 \xe9\n",
     "     1 00000000 01                      gr\xc3\xb6\xc3\x9f" "e\t\\#C 1 \xe9\n"
     "****                                         \t      ^ column 15: Invalid input\n",
     messages("PROG: Invalid input on line 1\nstandard input:1:15: Invalid input\n"), 1},
    {"error_after_a_full_row", "\\#C 1 2 3 4 5 6 7 8 9 ?\n",
     "     1 00000000 01 02 03 04 05 06 07 08 \\#C 1 2 3 4 5 6 7 8 9 ?\n"
     "****                                                          ^ column 23: Invalid input\n"
     "     1 00000008 09\n",
     messages("PROG: Invalid input on line 1\nstandard input:1:23: Invalid input\n"), 1},
    {"invalid_input_ends_the_listing", "A\n\\#C 66 + 67\nC\n",
     "     1 00000000 41                      A\n"
     "     2 00000001 42                      \\#C 66 + 67\n"
     "****                                           ^ column 8: Invalid input\n",
     messages("PROG: Invalid input on line 2\nstandard input:2:8: Invalid input\n"), 1},
    {"zero_byte_line_is_shown_as_it_stands", "ab\0cd\n"s,
     "     1 00000000 61 62                   ab\0cd\n"s, "", 0},
    {"empty_input_lists_nothing", "", "", "", 0},
};

// With the additions: computed bytes as they are written, a line whose
// bytes wait for a later name listed once they are known, in order, and
// each description's names at its end.
const ListingCase addition_cases[] = {
    {"computed_bytes_and_names",
     "len\t\\#> S (end - start)\n\\#start: C 1 2\ntext\tAB\n\\#end: > S crc32(start, end)\n",
     "     1 00000000 00 04                   len\t\\#> S (end - start)\n"
     "     2 00000002 01 02                   \\#start: C 1 2\n"
     "     3 00000004 41 42                   text\tAB\n"
     "     4 00000006 32 ef                   \\#end: > S crc32(start, end)\n"
     ":      00000002 start\n"
     ":      00000006 end\n",
     "", 0},
    {"a_repeat_in_rows_of_eight", "\\#C 0xff*10\n",
     "     1 00000000 ff ff ff ff ff ff ff ff \\#C 0xff*10\n"
     "     1 00000008 ff ff\n",
     "", 0},
    {"no_names_no_rows", "\\#C 1 @4 ; padded\n",
     "     1 00000000 01 00 00 00             \\#C 1 @4 ; padded\n", "", 0},
    // An unknown value shows as the zeros that wait for it, with the
    // message under the line that needs it; every line read is listed.
    {"undefined_name_under_its_line", "A\n\\#C x\nB\n",
     "     1 00000000 41                      A\n"
     "     2 00000001 00                      \\#C x\n"
     "****                                        ^ column 5: Undefined name `x'\n"
     "     3 00000002 42                      B\n",
     messages("PROG: Undefined name `x' on line 2\nstandard input:2:5: Undefined name `x'\n"), 1},
    {"error_of_a_waiting_checksum_under_its_line", "\\#a: I crc32(c, a)\nB\n\\#c:\n",
     "     1 00000000 00 00 00 00             \\#a: I crc32(c, a)\n"
     "****                                           ^ column 8: Range end before its start\n"
     "     2 00000004 42                      B\n"
     "     3 00000005                         \\#c:\n",
     messages("PROG: Range end before its start on line 1\n"
              "standard input:1:8: Range end before its start\n"),
     1},
};

// Gives each instance its case name. Google Test accepts only letters, digits and underscores
// there, which is why the names use underscores.
std::string listing_name(const testing::TestParamInfo<ListingCase>& info) {
    return info.param.name;
}

// Both tables run the same test, and the prefixes Lines and Additions keep the instance names
// apart.
INSTANTIATE_TEST_SUITE_P(Lines, Listing, testing::ValuesIn(listing_cases), listing_name);
INSTANTIATE_TEST_SUITE_P(Additions, Listing, testing::ValuesIn(addition_cases), listing_name);

// From a pipe, what is done goes out before each wait for more: a line
// that waits for a name keeps all its bytes for the listing, those before
// the unknown value too.
TEST(Listing, LineThatWaitsKeepsItsBytesWhileThePipeWaits) {
    bytesmith_test::Running running(BYTESMITH_PROGRAM, {"--listing"});
    running.write("\\#C 1 x 2\n");
    running.write("A\n");
    Result run = running.wait();
    EXPECT_EQ(run.out, "     1 00000000 01 00 02                \\#C 1 x 2\n"
                       "****                                          ^ column 7: Undefined name `x'\n"
                       "     2 00000003 41                      A\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Listing, NamesOfEachFileAreTheirOwn) {
    // Names belong to each file and, as the byte and the name row show, count from the file's
    // start. b begins at running offset 1, so two is defined at running offset 2 but has the value
    // 1: C two writes it as 01 and the name row lists it as 00000001.
    TempFile a("\\#one: C 1\n"), b("A\n\\#two: C two\n");
    Result run = run_program({"--listing", a.path(), b.path()}, "");
    // Each file's rows follow a ==> path <== header and are followed by that file's own names,
    // before the next header.
    EXPECT_EQ(run.out, "==> " + a.path() + " <==\n" +
                           "     1 00000000 01                      \\#one: C 1\n"
                           ":      00000000 one\n"
                           "==> " +
                           b.path() + " <==\n" +
                           "     1 00000001 41                      A\n"
                           "     2 00000002 01                      \\#two: C two\n"
                           ":      00000001 two\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Listing, NamesEachFileAndRunsTheOffsetsOn) {
    // Offsets run on across files: a makes 41 and the two bytes of S 1, so b's first line is
    // listed at offset 3.
    TempFile a("A\n\\#S 1\n"), b("\\#C -\nB\n");
    Result run = run_program({"--listing", a.path(), b.path()}, "");
    EXPECT_EQ(run.out, "==> " + a.path() + " <==\n" +
                           "     1 00000000 41                      A\n"
                           "     2 00000001 01 00                   \\#S 1\n"
                           "==> " +
                           b.path() + " <==\n" +
                           "     1 00000003                         \\#C -\n"
                           "****                                        ^ column 5: Error while "
                           "translating number: the rest of the line is ignored\n"
                           "     2 00000003 42                      B\n");
    // The messages name b's path with b's own line numbering, and a translation error alone still
    // leaves status 0.
    EXPECT_EQ(run.err,
              messages("PROG: Error while translating number on line 1\n.Line ignored from `'\n") +
                  b.path() + ":1:5: Error while translating number: the rest of the line is ignored\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Listing, UnreadableFileIsNamedAndSkipped) {
    TempFile a("A");
    // The nonexistent file is only reported, with no header. / gets a header before its read
    // fails. The file after both is still listed, and the status becomes 1.
    Result run = run_program({"--listing", "/nonexistent", "/", a.path()}, "");
    EXPECT_EQ(run.out, "==> / <==\n==> " + a.path() + " <==\n" +
                           "     1 00000000 41                      A\n");
    EXPECT_EQ(run.err, messages("PROG: failed to open /nonexistent: No such file or directory\n"
                                "PROG: failed to read /: Is a directory\n"));
    EXPECT_EQ(run.status, 1);
}

TEST(Listing, BytesStillGoToTheOutputFile) {
    TempFile out_file("old");
    // The listing goes to standard output while the bytes made, hi and then 33 as 21, replace the
    // old contents of the -o file.
    Result run = run_program({"--listing", "-o", out_file.path()}, "hi\n\\#C 33\n");
    EXPECT_EQ(run.out, "     1 00000000 68 69                   hi\n"
                       "     2 00000002 21                      \\#C 33\n");
    EXPECT_EQ(read_file(out_file.path()), "hi!");
    EXPECT_EQ(run.status, 0);
}

// Ten thousand numbers make 10000 bytes, or 1250 rows of eight, so the count of newlines equals
// the count of rows. The last row starts at 9992, which is 0x2708, and 9992 % 256 = 8, so its
// bytes are 08 to 0f.
TEST(Listing, ShowsEveryByteOfAVeryLongLine) {
    std::string line = "\\#C";
    for (int i = 0; i < 10000; ++i) {
        line += ' ';
        line += std::to_string(i % 256);
    }
    Result run = run_program({"--listing"}, line + "\n");
    std::string expected_last = "     1 00002708 08 09 0a 0b 0c 0d 0e 0f\n";
    // ASSERT rather than EXPECT stops the test before substr is asked for a tail longer than the
    // output.
    ASSERT_GE(run.out.size(), expected_last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - expected_last.size()), expected_last);
    std::size_t rows = 0;
    for (char c : run.out) {
        rows += c == '\n';
    }
    EXPECT_EQ(rows, 10000u / 8);
}

// Option errors are reported in the getopt form with a hint line, exit 2 and write nothing to
// standard output. BYTESMITH_DUMP_PROGRAM rejects both options as unrecognized.
TEST(Listing, UsageErrorsAsForEveryOption) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {BYTESMITH_PROGRAM, {"--compare"}, "option '--compare' requires an argument"},
        {BYTESMITH_PROGRAM, {"--listing=yes"}, "option '--listing' doesn't allow an argument"},
        {BYTESMITH_DUMP_PROGRAM, {"--listing"}, "unrecognized option '--listing'"},
        {BYTESMITH_DUMP_PROGRAM, {"--compare=x"}, "unrecognized option '--compare=x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case gets the same one-line input, so only the options decide the outcome.
        Result run = run_any(c.program, c.args, "A\n");
        EXPECT_EQ(run.err, std::string(c.program) + ": " + c.message + "\nTry '" + c.program +
                               " --help' for more information.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 2);
    }
}

// Past line 999999 and 4 GiB the numbers take more room, and the source
// moves to the next tab stop, with the caret under it.
TEST(Listing, WideNumbersMoveTheSourceToTheNextTabStop) {
    // list_line is called directly with a seven-digit line number and a nine-digit offset. The
    // head 1234567 123456789 takes 18 columns, and a full row of bytes would end at 18 + 23 = 41,
    // past column 40, so the source starts at tab stop 48 after six blanks.
    const std::string text = "big\t\\#C 1 2 3 4 5 6 7 8 9 ?";
    const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The Diagnostic gives the path, line, column, kind and text. Column 27 is the ? counted from
    // 1, so the caret row keeps the tab of big\t and puts 22 blanks after it: 3 + 1 + 22 = 26
    // columns before the caret.
    const bytesmith::Diagnostic diagnostic{
        "big.bsm", 1234567, 27, bytesmith::DiagnosticKind::invalid_input, "Invalid input", {}};
    // ListedLine holds the line number, the source, the bytes with their count, and a pointer to
    // the diagnostic, which may be null.
    bytesmith::ListedLine line{1234567, text, bytes, sizeof bytes, &diagnostic};
    bytesmith::ByteSink sink;
    // A null compared pointer lists without a comparison. The ninth byte goes to a further row,
    // whose offset is 0x123456789 + 8 = 0x123456791.
    bytesmith::list_line(line, 0x123456789, nullptr, sink);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sink.data()), sink.size()),
              "1234567 123456789 01 02 03 04 05 06 07 08       big\t\\#C 1 2 3 4 5 6 7 8 9 ?\n"
              "****" + std::string(44, ' ') + "   \t" + std::string(22, ' ') +
                  "^ column 27: Invalid input\n"
              "1234567 123456791 09\n");
}

// A row: head, blanks up to column (counted from 0), tail and a newline.
std::string row(const std::string& head, std::size_t column, const std::string& tail) {
    // column must be at least head.size(), since the count of blanks is column − head.size() in an
    // unsigned type.
    return head + std::string(column - head.size(), ' ') + tail + "\n";
}

// Copies the sink's bytes into a string so the expected text can be compared directly.
std::string text_of(const bytesmith::ByteSink& sink) {
    return {reinterpret_cast<const char*>(sink.data()), sink.size()};
}

// The rows of a line "A" and of the compared file's byte under it, "B" or
// none where the file has ended, around the widths where the line number
// or the offset takes more room. The source and the note stay at column
// 40 as long as a full row of bytes ends before it, and move to the next
// tab stop when it would not.
struct WideRowCase {
    const char* name;
    std::uint64_t number;
    std::uint64_t offset;
    // These are the compared file's bytes at the offset. One byte is compared with A. An empty
    // string stands for a file that has ended, and the ! row then shows end of F instead of a
    // byte.
    std::string theirs;
    std::string rows;
};

void PrintTo(const WideRowCase& c, std::ostream* os) {
    *os << c.name;
}

class WideRows : public testing::TestWithParam<WideRowCase> {};

TEST_P(WideRows, KeepTheSourceOnATabStop) {
    const WideRowCase& c = GetParam();
    const std::string text = "A";
    const unsigned char byte = 'A';
    // A one-byte line A with no diagnostic, compared with a file named F.
    bytesmith::ListedLine line{c.number, text, &byte, 1, nullptr};
    bytesmith::ComparedBytes compared{"F", reinterpret_cast<const unsigned char*>(c.theirs.data()),
                                      c.theirs.size()};
    bytesmith::ByteSink sink;
    // Every case expects true from list_line, including those where the bytes differ.
    EXPECT_TRUE(bytesmith::list_line(line, c.offset, &compared, sink));
    EXPECT_EQ(text_of(sink), c.rows);
}

const WideRowCase wide_row_cases[] = {
    {"line_1000000", 1000000, 0xf423f, "B",
     row("1000000 000f423f 41", 40, "A") + "!       000f423f 42\n"},
    {"line_1099999", 1099999, 0x10c8df, "B",
     row("1099999 0010c8df 41", 40, "A") + "!       0010c8df 42\n"},
    {"line_9999999", 9999999, 0x98967e, "",
     row("9999999 0098967e 41", 40, "A") + row("!       0098967e", 40, "end of F")},
    {"line_10000000", 10000000, 0x98967f, "B",
     row("10000000 0098967f 41", 48, "A") + "!        0098967f 42\n"},
    {"offset_ffffffff", 1, 0xffffffff, "B",
     row("     1 ffffffff 41", 40, "A") + "!      ffffffff 42\n"},
    {"offset_100000000", 1, 0x100000000, "",
     row("     1 100000000 41", 40, "A") + row("!      100000000", 40, "end of F")},
    {"offset_1000000000", 1, 0x1000000000, "B",
     row("     1 1000000000 41", 48, "A") + "!      1000000000 42\n"},
    {"line_10000000_offset_of_sixteen_digits", 10000000, 0xfedcba9876543210, "",
     row("10000000 fedcba9876543210 41", 56, "A") +
         row("!        fedcba9876543210", 56, "end of F")},
};

std::string wide_row_name(const testing::TestParamInfo<WideRowCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Numbers, WideRows, testing::ValuesIn(wide_row_cases), wide_row_name);

// The last row when the compared file goes on past the output: its next
// bytes, eight at most, and the note on the tab stop the offset leaves.
TEST(WideRows, KeepTheNoteOfALongerFileOnATabStop) {
    // list_compared_rest writes only the last row, for a file that goes on past the output: at
    // most eight of its next bytes (here 11 are given and 8 shown), then the note. The note goes
    // at column 40, or at 48 once the head plus a full row would pass 40, as with ten or sixteen
    // offset digits, however few bytes remain.
    struct Case {
        std::uint64_t offset;
        std::string theirs;
        std::string rows;
    };
    const Case cases[] = {
        {1, "BCDEFGHIJKL", "!      00000001 42 43 44 45 46 47 48 49 F is longer\n"},
        {0x100000000, "ABC", row("!      100000000 41 42 43", 40, "F is longer")},
        {0x1000000002, "ABC", row("!      1000000002 41 42 43", 48, "F is longer")},
        {0xfffffffffffffff8, "ABCDEFGHI",
         row("!      fffffffffffffff8 41 42 43 44 45 46 47 48", 48, "F is longer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        bytesmith::ByteSink sink;
        bytesmith::list_compared_rest(
            c.offset,
            {"F", reinterpret_cast<const unsigned char*>(c.theirs.data()), c.theirs.size()}, sink);
        EXPECT_EQ(text_of(sink), c.rows);
    }
}

// Through the whole program: the millionth line's number takes a seventh
// column, and its source stays at column 40.
TEST(Listing, MillionthLineTakesSevenColumns) {
    std::string input;
    for (int i = 0; i < 1000000; ++i) {
        input += "A\n";
    }
    Result run = run_program({"--listing"}, input);
    const std::string last =
        row("999999 000f423e 41", 40, "A") + row("1000000 000f423f 41", 40, "A");
    // ASSERT guards the substr below against an output shorter than the expected tail.
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// --compare: the description's bytes against a file.
struct CompareCase {
    const char* name;
    // The description is given as an operand, and file is the file named by --compare.
    std::string description;
    std::string file;
    std::string err; // DESC and FILE stand for the two paths, PROG for the program
    int status;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

class Compare : public testing::TestWithParam<CompareCase> {};

// Replaces DESC and then FILE by the real paths, then leaves PROG to messages. An empty
// description path is passed wherever the text has no DESC.
std::string with_paths(const std::string& text, const std::string& description,
                       const std::string& file) {
    return messages(bytesmith_test::replaced(bytesmith_test::replaced(text, "DESC", description),
                                             "FILE", file));
}

// The description is passed as an operand and the file through --compare=. Without --listing,
// nothing may reach standard output.
TEST_P(Compare, NamesTheLineOfTheFirstDifference) {
    const CompareCase& c = GetParam();
    TempFile description(c.description), file(c.file);
    Result run = run_program({"--compare=" + file.path(), description.path()}, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, with_paths(c.err, description.path(), file.path()));
    EXPECT_EQ(run.status, c.status);
}

// Messages give the line, the offset in decimal and hex, and the byte's place counted from 1 among
// the line's bytes. In a_byte_differs, C 1 2 3 starts at offset 1, so offset 2 is its byte 2. In
// file_is_shorter, CDE covers offsets 2 to 4 and the three-byte file ends at 3, before byte 2.
// Only the first difference is reported, and it ends the run, so an invalid line after it is never
// reported.
const CompareCase compare_cases[] = {
    {"equal", "A\n\\#S 258\n", "A\x02\x01", "", 0},
    {"empty_and_empty", "", "", "", 0},
    {"a_byte_differs", "A\n\\#C 1 2 3\nB\n", "A\x01\x07\x03" "B",
     "DESC:2: offset 2 (0x2) differs: byte 2 of the line's 3 is 02, FILE has 07\n", 1},
    {"first_difference_only", "\\#C 1\n\\#C 2\n", "\x09\x09",
     "DESC:1: offset 0 (0x0) differs: byte 1 of the line's 1 is 01, FILE has 09\n", 1},
    {"file_is_shorter", "AB\nCDE\nF\n", "ABC",
     "DESC:2: FILE ends at offset 3 (0x3), before byte 2 of the line's 3: the description is "
     "longer\n",
     1},
    {"file_is_longer", "AB\nC\n\n", "ABCD",
     "DESC:3: the description ends at offset 3 (0x3): FILE is longer\n", 1},
    {"empty_description", "", "A", "DESC: the description ends at offset 0 (0x0): FILE is longer\n",
     1},
    {"translation_error_still_compares", "\\#C 1 - \nA\n", "\x01" "A",
     "PROG: Error while translating number on line 1\n.Line ignored from ` '\nDESC:1:7: Error while translating number: the rest of the line is ignored\n",
     0},
    {"invalid_input_ends_the_run", "A\n\\#?\n", "AB",
     "PROG: Invalid input on line 2\nDESC:2:3: Invalid input\n", 1},
    {"difference_before_invalid_input", "A\n\\#?\n", "B",
     "DESC:1: offset 0 (0x0) differs: byte 1 of the line's 1 is 41, FILE has 42\n", 1},
};

std::string compare_name(const testing::TestParamInfo<CompareCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, Compare, testing::ValuesIn(compare_cases), compare_name);

// The separate-argument form of --compare works as well, and a description read from standard
// input is named standard input in the message.
TEST(Compare, StandardInputIsNamedSo) {
    TempFile file("AB");
    Result run = run_program({"--compare", file.path()}, "A\nC\n");
    EXPECT_EQ(run.err, "standard input:2: offset 1 (0x1) differs: byte 1 of the line's 1 is 43, " +
                           file.path() + " has 42\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Compare, OffsetsRunOnAcrossOperands) {
    TempFile a("AB\n"), b("C\nX\n"), file("ABCD");
    Result run = run_program({"--compare=" + file.path(), a.path(), b.path()}, "");
    EXPECT_EQ(run.err, b.path() + ":2: offset 3 (0x3) differs: byte 1 of the line's 1 is 58, " +
                           file.path() + " has 44\n");
    EXPECT_EQ(run.status, 1);
}

// The messages tell the file compared with from a description.
TEST(Compare, FileThatCannotBeOpenedFailsBeforeAnyInput) {
    // The file is opened before any input is read, so the invalid line on standard input is never
    // reported.
    Result run = run_program({"--compare=/nonexistent/file"}, "\\#?\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, messages("PROG: failed to open /nonexistent/file, the file to compare "
                                "with: No such file or directory\n"));
    EXPECT_EQ(run.status, 1);
}

// Opening / works and only reading it fails. The failure is reported whether the first read comes
// for a line or, with empty input, at the end.
TEST(Compare, FileThatCannotBeReadFails) {
    // Read for the first line, or at the end when there is none.
    for (const char* input : {"A\n", ""}) {
        SCOPED_TRACE(input);
        Result run = run_program({"--compare=/"}, input);
        EXPECT_EQ(run.err,
                  messages("PROG: failed to read /, the file to compare with: Is a directory\n"));
        EXPECT_EQ(run.status, 1);
    }
}

// stat returns 0 only when the path can be looked up, which here tells whether the output file was
// created.
bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Bytes reach -o only when the whole comparison is equal. After a difference the file must not
// exist, so the one made by the equal run is removed first.
TEST(Compare, OutputFileIsPutInPlaceOnlyWhenEqual) {
    TempFile file("AB");
    const std::string out = file.path() + ".out";
    Result equal = run_program({"--compare=" + file.path(), "-o", out}, "AB\n");
    EXPECT_EQ(equal.status, 0);
    EXPECT_EQ(read_file(out), "AB");
    std::remove(out.c_str());
    Result differs = run_program({"--compare=" + file.path(), "-o", out}, "AC\n");
    EXPECT_EQ(differs.status, 1);
    EXPECT_FALSE(exists(out));
}

TEST(Compare, ListingMarksEveryRowThatDiffers) {
    TempFile file("A\x01\x09\x03\x04\x05\x06\x07\x08\x09\x0a" "Bz");
    Result run = run_program({"--listing", "--compare=" + file.path()},
                             "A\n\\#C 1 2 3 4 5 6 7 8 9 10\nB\n");
    EXPECT_EQ(run.out, "     1 00000000 41                      A\n"
                       "     2 00000001 01 02 03 04 05 06 07 08 \\#C 1 2 3 4 5 6 7 8 9 10\n"
                       "!      00000001 01 09 03 04 05 06 07 08\n"
                       "     2 00000009 09 0a\n"
                       "     3 0000000b 42                      B\n"
                       "!      0000000c 7a                      " +
                           file.path() + " is longer\n");
    EXPECT_EQ(run.err, "standard input:2: offset 2 (0x2) differs: byte 2 of the line's 10 is 02, " +
                           file.path() + " has 09\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Compare, ListingMarksTheRowsPastTheEndOfTheFile) {
    TempFile file("ABC");
    Result run = run_program({"--listing", "--compare=" + file.path()}, "AB\nCDE\n\nF\n");
    EXPECT_EQ(run.out, "     1 00000000 41 42                   AB\n"
                       "     2 00000002 43 44 45                CDE\n"
                       "!      00000002 43                      end of " +
                           file.path() +
                           "\n"
                           "     3 00000005\n"
                           "     4 00000005 46                      F\n"
                           "!      00000005                         end of " +
                           file.path() + "\n");
    EXPECT_EQ(run.status, 1);
}

// A difference past a line's first row is shown under that row, with its
// offset.
TEST(Compare, ListingMarksALaterRowAtItsOwnOffset) {
    // The ! row carries the offset of the row it stands under: 8 for the second row in the first
    // case, 0x12 for the third row in the second.
    struct Case {
        const char* name;
        std::string description;
        std::string file;
        std::string listing; // FILE stands for the file's path
        std::string err;
    };
    const Case cases[] = {
        {"second_row", "\\#C 65 66 67 68 69 70 71 72 73 74\n", "ABCDEFGHIj",
         "     1 00000000 41 42 43 44 45 46 47 48 \\#C 65 66 67 68 69 70 71 72 73 74\n"
         "     1 00000008 49 4a\n"
         "!      00000008 49 6a\n",
         "standard input:1: offset 9 (0x9) differs: byte 10 of the line's 10 is 4a, FILE has "
         "6a\n"},
        {"third_row_after_another_line",
         "xy\n\\#C 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81\n", "xyABCDEFGHIJKLMNOPq",
         "     1 00000000 78 79                   xy\n"
         "     2 00000002 41 42 43 44 45 46 47 48 "
         "\\#C 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81\n"
         "     2 0000000a 49 4a 4b 4c 4d 4e 4f 50\n"
         "     2 00000012 51\n"
         "!      00000012 71\n",
         "standard input:2: offset 18 (0x12) differs: byte 17 of the line's 17 is 51, FILE has "
         "71\n"},
        {"file_ends_in_the_second_row", "xy\n\\#C 65 66 67 68 69 70 71 72 73 74\n", "xyABCDEFGHI",
         "     1 00000000 78 79                   xy\n"
         "     2 00000002 41 42 43 44 45 46 47 48 \\#C 65 66 67 68 69 70 71 72 73 74\n"
         "     2 0000000a 49 4a\n"
         "!      0000000a 49                      end of FILE\n",
         "standard input:2: FILE ends at offset 11 (0xb), before byte 10 of the line's 10: the "
         "description is longer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file);
        Result run = run_program({"--listing", "--compare=" + file.path()}, c.description);
        // No case has DESC in its text, so an empty description path is passed.
        EXPECT_EQ(run.out, with_paths(c.listing, "", file.path()));
        EXPECT_EQ(run.err, with_paths(c.err, "", file.path()));
        EXPECT_EQ(run.status, 1);
    }
}

// The last row shows the first eight of the bytes the file goes on with,
// however many follow, and however they were read.
TEST(Compare, ListingShowsARowOfTheLongerFileAtMost) {
    struct Case {
        const char* name;
        std::string description;
        std::string file;
        std::string last_row; // FILE stands for the file's path
        std::string err;
    };
    // The compared file is read 256 KiB past what a line needs: after a
    // first line of one byte, 262 145 bytes are read, and the row at
    // 262 143 has two of its bytes read and six still in the file.
    const std::string long_line(262142, 'B');
    // The hundred thousand z bytes after the first eight leave the last row unchanged, and so does
    // a row whose bytes are split across two reads of the file.
    const Case cases[] = {
        {"eleven_bytes_more", "A\n", "ABCDEFGHIJKL",
         "!      00000001 42 43 44 45 46 47 48 49 FILE is longer\n",
         "standard input:1: the description ends at offset 1 (0x1): FILE is longer\n"},
        {"a_hundred_kilobytes_more", "A\n", "ABCDEFGHIJKL" + std::string(100000, 'z'),
         "!      00000001 42 43 44 45 46 47 48 49 FILE is longer\n",
         "standard input:1: the description ends at offset 1 (0x1): FILE is longer\n"},
        {"row_across_a_read", "A\n" + long_line + "\n", "A" + long_line + "CDEFGHIJKL",
         "!      0003ffff 43 44 45 46 47 48 49 4a FILE is longer\n",
         "standard input:2: the description ends at offset 262143 (0x3ffff): FILE is longer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file);
        Result run = run_program({"--listing", "--compare=" + file.path()}, c.description);
        std::string last_row = with_paths(c.last_row, "", file.path());
        ASSERT_GE(run.out.size(), last_row.size());
        // Only the tail is checked, so the rows of the long line before it do not matter.
        EXPECT_EQ(run.out.substr(run.out.size() - last_row.size()), last_row);
        EXPECT_EQ(run.err, with_paths(c.err, "", file.path()));
        EXPECT_EQ(run.status, 1);
    }
}

// A pipe gives its bytes as they are written: the bytes of a line, or the
// one that makes the file longer, may come a read later, and the run waits
// for them. 200 000 bytes are more than a pipe holds, so they take several
// reads however the pieces are timed.
TEST(Compare, FileThatIsAPipeIsReadAsItsBytesCome) {
    // FedPipe gives a path that the program reads from while the pieces are being written. A line
    // split across pieces must still compare equal, and a byte in a later piece must still make
    // the file longer.
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string description;
        std::string err; // FILE stands for the pipe's name
        int status;
    };
    const Case cases[] = {
        {"line_in_two_pieces", {"A", "B"}, "AB\n", "", 0},
        {"more_than_a_pipe_holds",
         {std::string(200000, 'A')},
         std::string(200000, 'A') + "\n",
         "",
         0},
        {"longer_by_a_later_piece",
         {"A", "B"},
         "A\n",
         "standard input:1: the description ends at offset 1 (0x1): FILE is longer\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedPipe pipe(c.pieces);
        // Without --listing, only standard error and the status show the outcome.
        Result run = run_program({"--compare=" + pipe.path()}, c.description);
        EXPECT_EQ(run.err, with_paths(c.err, "", pipe.path()));
        EXPECT_EQ(run.status, c.status);
    }
}

// Equal bytes give the plain listing, with no ! rows and nothing on standard error.
TEST(Compare, ListingOfEqualBytesHasNoMarks) {
    TempFile file("AB");
    Result run = run_program({"--listing", "--compare=" + file.path()}, "AB\n");
    EXPECT_EQ(run.out, "     1 00000000 41 42                   AB\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

} // namespace
