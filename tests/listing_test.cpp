// --listing and --compare end to end: the listing's exact text, the
// messages at the first difference from a file, and the exit status.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "driver/listing.hpp"
#include "run_program.hpp"

namespace {

using bytesmith_test::read_file;
using bytesmith_test::messages;
using bytesmith_test::Result;
using bytesmith_test::run_any;
using bytesmith_test::run_program;
using bytesmith_test::TempFile;
using namespace std::string_literals;

struct ListingCase {
    const char* name;
    std::string input;
    std::string listing;
    std::string err;
    int status;
};

void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, ShowsEveryLineBesideItsOffsetAndBytes) {
    const ListingCase& c = GetParam();
    Result run = run_program({"--listing"}, c.input);
    EXPECT_EQ(run.out, c.listing);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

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
     messages("PROG: Error while translating number on line 1\n.Line ignored from `y 2'\n"), 0},
    {"caret_keeps_the_tabs_of_the_line", "a\tb\t\\#C 1 ?\nB\n",
     "     1 00000000 01                      a\tb\t\\#C 1 ?\n"
     "****                                     \t \t      ^ column 11: Invalid input\n",
     messages("PROG: Invalid input on line 1\n"), 1},
    {"caret_counts_a_utf8_character_once", "gr\xc3\xb6\xc3\x9f" "e\t\\#C 1 \xe9\n",
     "     1 00000000 01                      gr\xc3\xb6\xc3\x9f" "e\t\\#C 1 \xe9\n"
     "****                                         \t      ^ column 15: Invalid input\n",
     messages("PROG: Invalid input on line 1\n"), 1},
    {"error_after_a_full_row", "\\#C 1 2 3 4 5 6 7 8 9 ?\n",
     "     1 00000000 01 02 03 04 05 06 07 08 \\#C 1 2 3 4 5 6 7 8 9 ?\n"
     "****                                                          ^ column 23: Invalid input\n"
     "     1 00000008 09\n",
     messages("PROG: Invalid input on line 1\n"), 1},
    {"invalid_input_ends_the_listing", "A\n\\#C 66 + 67\nC\n",
     "     1 00000000 41                      A\n"
     "     2 00000001 42                      \\#C 66 + 67\n"
     "****                                           ^ column 8: Invalid input\n",
     messages("PROG: Invalid input on line 2\n"), 1},
    {"zero_byte_line_is_shown_as_it_stands", "ab\0cd\n"s,
     "     1 00000000 61 62                   ab\0cd\n"s, "", 0},
    {"empty_input_lists_nothing", "", "", "", 0},
};

std::string listing_name(const testing::TestParamInfo<ListingCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, Listing, testing::ValuesIn(listing_cases), listing_name);

TEST(Listing, NamesEachFileAndRunsTheOffsetsOn) {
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
    EXPECT_EQ(run.err,
              messages("PROG: Error while translating number on line 1\n.Line ignored from `'\n"));
    EXPECT_EQ(run.status, 0);
}

TEST(Listing, UnreadableFileIsNamedAndSkipped) {
    TempFile a("A");
    Result run = run_program({"--listing", "/nonexistent", "/", a.path()}, "");
    EXPECT_EQ(run.out, "==> / <==\n==> " + a.path() + " <==\n" +
                           "     1 00000000 41                      A\n");
    EXPECT_EQ(run.err, messages("PROG: failed to open /nonexistent: No such file or directory\n"
                                "PROG: failed to read /: Is a directory\n"));
    EXPECT_EQ(run.status, 1);
}

TEST(Listing, BytesStillGoToTheOutputFile) {
    TempFile out_file("old");
    Result run = run_program({"--listing", "-o", out_file.path()}, "hi\n\\#C 33\n");
    EXPECT_EQ(run.out, "     1 00000000 68 69                   hi\n"
                       "     2 00000002 21                      \\#C 33\n");
    EXPECT_EQ(read_file(out_file.path()), "hi!");
    EXPECT_EQ(run.status, 0);
}

TEST(Listing, ShowsEveryByteOfAVeryLongLine) {
    std::string line = "\\#C";
    for (int i = 0; i < 10000; ++i) {
        line += ' ';
        line += std::to_string(i % 256);
    }
    Result run = run_program({"--listing"}, line + "\n");
    std::string expected_last = "     1 00002708 08 09 0a 0b 0c 0d 0e 0f\n";
    ASSERT_GE(run.out.size(), expected_last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - expected_last.size()), expected_last);
    std::size_t rows = 0;
    for (char c : run.out) {
        rows += c == '\n';
    }
    EXPECT_EQ(rows, 10000u / 8);
}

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
    const std::string text = "big\t\\#C 1 2 3 4 5 6 7 8 9 ?";
    const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    bytesmith::TranslatedLine line{1234567,
                                   text.data(),
                                   text.size(),
                                   bytes,
                                   sizeof bytes,
                                   {bytesmith::NumericStatus::invalid_input, &text.back()}};
    bytesmith::ByteSink sink;
    bytesmith::list_line(line, 0x123456789, nullptr, sink);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sink.data()), sink.size()),
              "1234567 123456789 01 02 03 04 05 06 07 08       big\t\\#C 1 2 3 4 5 6 7 8 9 ?\n"
              "****" + std::string(44, ' ') + "   \t" + std::string(22, ' ') +
                  "^ column 27: Invalid input\n"
              "1234567 123456791 09\n");
}

// --compare: the description's bytes against a file.
struct CompareCase {
    const char* name;
    std::string description;
    std::string file;
    std::string err; // DESC and FILE stand for the two paths, PROG for the program
    int status;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

class Compare : public testing::TestWithParam<CompareCase> {};

std::string with_paths(const std::string& text, const std::string& description,
                       const std::string& file) {
    return messages(bytesmith_test::replaced(bytesmith_test::replaced(text, "DESC", description),
                                             "FILE", file));
}

TEST_P(Compare, NamesTheLineOfTheFirstDifference) {
    const CompareCase& c = GetParam();
    TempFile description(c.description), file(c.file);
    Result run = run_program({"--compare=" + file.path(), description.path()}, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, with_paths(c.err, description.path(), file.path()));
    EXPECT_EQ(run.status, c.status);
}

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
     "PROG: Error while translating number on line 1\n.Line ignored from ` '\n", 0},
    {"invalid_input_ends_the_run", "A\n\\#?\n", "AB", "PROG: Invalid input on line 2\n", 1},
    {"difference_before_invalid_input", "A\n\\#?\n", "B",
     "DESC:1: offset 0 (0x0) differs: byte 1 of the line's 1 is 41, FILE has 42\n", 1},
};

std::string compare_name(const testing::TestParamInfo<CompareCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, Compare, testing::ValuesIn(compare_cases), compare_name);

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
    Result run = run_program({"--compare=/nonexistent/file"}, "\\#?\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, messages("PROG: failed to open /nonexistent/file, the file to compare "
                                "with: No such file or directory\n"));
    EXPECT_EQ(run.status, 1);
}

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

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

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

TEST(Compare, ListingOfEqualBytesHasNoMarks) {
    TempFile file("AB");
    Result run = run_program({"--listing", "--compare=" + file.path()}, "AB\n");
    EXPECT_EQ(run.out, "     1 00000000 41 42                   AB\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

} // namespace
