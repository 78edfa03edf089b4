// The built program end to end: description in, bytes, messages and exit
// status out.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run_program.hpp"

namespace {

using bytesmith_test::hex;
using bytesmith_test::messages;
using bytesmith_test::Result;
using bytesmith_test::run_program;
using bytesmith_test::Running;
using bytesmith_test::TempFile;
using namespace std::string_literals;

// Expected standard error for a line the program rejects as invalid input; in the Errors table
// every case using it also expects status 1.
std::string invalid(int line) {
    return messages("PROG: Invalid input on line " + std::to_string(line) + "\n");
}

// Expected two-line message for a number that could not be translated, where rest is what followed
// the failure on that line: "\\#C 1 -y 2" gives rest "y 2". Every case using it still expects
// status 0.
std::string ignored(int line, const std::string& rest) {
    return messages("PROG: Error while translating number on line " + std::to_string(line) +
                    "\n.Line ignored from `" + rest + "'\n");
}

// The line that follows a message about a line, but with --strict.
std::string place(const std::string& file, int line, int column, const std::string& text) {
    // Builds "file:line:column: text\n"; for example place("standard input", 2, 5, "Invalid
    // input") gives "standard input:2:5: Invalid input\n".
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + text + "\n";
}

std::string invalid_at(const std::string& file, int line, int column) {
    // The message followed by its place, as written without --strict; in "\\#C 66 ?" column 8 is
    // the question mark.
    return invalid(line) + place(file, line, column, "Invalid input");
}

// Same pairing for an ignored number; in "\\#I -" column 5 is the minus sign, counting the
// backslash as column 1.
std::string ignored_at(const std::string& file, int line, int column, const std::string& rest) {
    return ignored(line, rest) +
           place(file, line, column,
                 "Error while translating number: the rest of the line is ignored");
}

// Standard error without the lines that give the places of messages.
std::string without_places(const std::string& err) {
    std::string kept;
    // Walks err one line at a time, each piece keeping its newline, so the kept text rejoins
    // exactly.
    for (std::size_t at = 0; at < err.size();) {
        std::size_t end = err.find('\n', at);
        // A last line with no newline runs to the end of err.
        end = end == std::string::npos ? err.size() : end + 1;
        std::string line = err.substr(at, end - at);
        // rfind with position 0 only tests for the prefix, so only lines that start with "standard
        // input:" are dropped.
        if (line.rfind("standard input:", 0) != 0) {
            kept += line;
        }
        at = end;
    }
    return kept;
}

// One description, the bytes expected on standard output written as space-separated hex pairs, the
// exact standard error, and the exit status. name becomes the test name through case_name, so it
// must be unique within each table.
struct Case {
    const char* name;
    std::string input;
    std::string bytes; // hexadecimal
    std::string err;
    int status;
};

class Description : public testing::TestWithParam<Case> {};

// The format as it stands, without its additions: --strict.
TEST_P(Description, TranslatesToBytesMessagesAndStatus) {
    const Case& c = GetParam();
    // --strict suppresses the place lines, so err must equal c.err exactly.
    Result run = run_program({"--strict"}, c.input);
    // Output is compared through hex, the form the bytes field is written in, so a mismatch shows
    // readable bytes.
    EXPECT_EQ(hex(run.out), c.bytes);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

// A description that translates without them gives the same without
// --strict: the same bytes and status, and the same messages, each followed
// by its place. (Invalid input is where the additions start.)
class TranslatingDescription : public testing::TestWithParam<Case> {};

TEST_P(TranslatingDescription, TranslatesTheSameWithTheAdditions) {
    const Case& c = GetParam();
    // With no options the additions are on, so place lines may follow messages.
    Result run = run_program({}, c.input);
    EXPECT_EQ(hex(run.out), c.bytes);
    EXPECT_EQ(without_places(run.err), c.err);
    // Each place comes right after the message it belongs to.
    std::string previous;
    std::size_t places = 0;
    // Checks that every "standard input:" line comes right after a line starting with ".Line
    // ignored from `", the second line of an ignored-number message.
    for (std::size_t at = 0; at < run.err.size();) {
        std::size_t end = run.err.find('\n', at);
        std::string line = run.err.substr(at, end - at);
        if (line.rfind("standard input:", 0) == 0) {
            EXPECT_EQ(previous.rfind(".Line ignored from `", 0), 0u) << line;
            ++places;
        }
        previous = line;
        at = end + 1;
    }
    std::size_t ignored = 0;
    // Counts ignored-number messages in the expected text; ++at steps past each match so the same
    // one is not found again.
    for (std::size_t at = 0; (at = c.err.find("\n.Line ignored from `", at)) != std::string::npos;
         ++at) {
        ++ignored;
    }
    // Equal counts mean each ignored message gets exactly one place and nothing else gets one.
    EXPECT_EQ(places, ignored) << "one for each message";
    EXPECT_EQ(run.status, c.status);
}

// Text lines: what follows the last tab is written and the newline is not, so "a\tb\tc\n" gives
// only 63. Literals with the s suffix are std::string, so they keep the embedded zero byte that a
// plain literal would end at.
const Case line_cases[] = {
    {"label_and_text", "label\tHello\n", "48 65 6c 6c 6f", "", 0},
    {"last_tab_starts_the_field", "a\tb\tc\n", "63", "", 0},
    {"empty_lines_and_bare_labels", "\n\nlabel\t\n", "", "", 0},
    {"nothing_between_lines", "ab\ncd\n", "61 62 63 64", "", 0},
    {"last_line_without_newline", "A\nB", "41 42", "", 0},
    {"only_one_newline_removed", "A\n\n\\n\n", "41 0a", "", 0},
    {"crlf_text_keeps_carriage_return", "one\r\ntwo\r\n", "6f 6e 65 0d 74 77 6f 0d", "", 0},
    {"crlf_numeric_carriage_return_is_blank", "\\#C 65\r\n", "41", "", 0},
    {"zero_byte_ends_line_content", "ab\0cd\nef"s, "61 62 65 66", "", 0},
    {"tab_after_zero_byte_not_seen", "x\t\\#C 65\0\tjunk\n"s, "41", "", 0},
    {"text_line_of_blanks_writes_them", "  \n", "20 20", "", 0},
    {"marker_after_label", "hdr\t\\#S 258\n", "02 01", "", 0},
    {"marker_not_at_field_start", " \\#C 65\n", "20 23 43 20 36 35", "", 0},
};

const Case value_cases[] = {
    {"default_type_is_I", "\\#5", "05 00 00 00", "", 0},
    {"marker_alone", "\\#", "", "", 0},
    {"marker_and_blanks", "\\#   ", "", "", 0},
    {"type_resets_every_line", "\\#C 1\n\\#2", "01 02 00 00 00", "", 0},
    {"each_integer_width", "\\#C 65 S 258 I 513 L 0x0102030405060708",
     "41 02 01 01 02 00 00 08 07 06 05 04 03 02 01", "", 0},
    {"negatives", "\\#C -1 S -2 I -3 L -4", "ff fe ff fd ff ff ff fc ff ff ff ff ff ff ff", "", 0},
    {"values_cut_to_width", "\\#C 256 C 511 S 65536", "00 ff 00 00", "", 0},
    {"bases", "\\#I 0x10 0b101 017", "10 00 00 00 05 00 00 00 0f 00 00 00", "", 0},
    {"octal_ends_at_8_and_9", "\\#I 08 09", "00 00 00 00 08 00 00 00 00 00 00 00 09 00 00 00", "",
     0},
    {"hex_prefix_alone", "\\#I 0x", "00 00 00 00", "", 0},
    {"hex_prefix_twice", "\\#C 0x0x5 0X0Xf", "05 0f", "", 0},
    {"hex_stops_at_next_item", "\\#S 0x4142\\x43I0XfF", "42 41 43 ff 00 00 00", "", 0},
    {"binary_consumes_commas", "\\#I 0b1,5", "01 00 00 00 05 00 00 00", "", 0},
    {"wraps_modulo_two_to_the_64th", "\\#I 99999999999999999999", "ff ff 0f 63", "", 0},
    {"packed_without_blanks", "\\#C65C66", "41 42", "", 0},
    {"letters_after_numbers", "\\#I1I2C3", "01 00 00 00 02 00 00 00 03", "", 0},
    {"minus_blank_number", "\\#I - 5", "fb ff ff ff", "", 0},
    {"floats", "\\#F 1.5 D 1.5", "00 00 c0 3f 00 00 00 00 00 00 f8 3f", "", 0},
    {"double_own_rounding", "\\#D 0.3", "34 33 33 33 33 33 d3 3f", "", 0},
    {"float_overflow_and_underflow", "\\#F 1e39 F 1e-46", "00 00 80 7f 00 00 00 00", "", 0},
    {"double_overflow", "\\#D 1e400", "00 00 00 00 00 00 f0 7f", "", 0},
    {"powers_of_ten_whatever_the_machine", "\\#D 1e23 1e126",
     "f7 4a e1 c7 02 2d b5 44 3f a0 14 c4 ec a2 17 5a", "", 0},
    {"nan_whatever_the_machine_and_sign", "\\#D 0e400 -0e400 F 0e400 -0e400",
     "00 00 00 00 00 00 f8 ff 00 00 00 00 00 00 f8 ff 00 00 c0 ff 00 00 c0 ff", "", 0},
    {"float_lone_minus_is_negative_zero", "\\#F -", "00 00 00 80", "", 0},
    {"float_minus_blank_number", "\\#F - 5", "00 00 00 80 00 00 a0 40", "", 0},
    {"float_rounds_to_nearest_even", "\\#F 16777217 F 16777219", "00 00 80 4b 02 00 80 4b", "", 0},
    {"type_escape", "\\#\\#D 1.5", "00 00 00 00 00 00 f8 3f", "", 0},
    {"type_escape_other_byte_writes_nothing", "\\#\\#Z 65 66", "", "", 0},
    {"hex_escape", "\\#\\x41\\x4142\\x", "41 42 00", "", 0},
    {"octal_escape", "\\#\\101\\777", "41 ff", "", 0},
    {"octal_escape_stops_after_three_digits", "\\#\\1234", "53 04 00 00 00", "", 0},
    {"escape_of_8_writes_zero_then_number", "\\#C\\08\\8", "00 08 00 08", "", 0},
    {"final_backslash_writes_zero", "\\#C 65 \\", "41 00", "", 0},
};

// Ignored numbers keep status 0 and the rest of the run continues. Invalid input sets status 1.
// Bytes translated earlier on the same line are still written, as in "\\#I - x" writing 00 00 00
// 00. Later lines are not translated: the "A" after "\\#I 1.5" never appears.
const Case error_cases[] = {
    {"lone_minus", "\\#I -", "", ignored(1, ""), 0},
    {"minus_then_letter", "\\#C 1 -y 2\nB", "01 42", ignored(1, "y 2"), 0},
    // ':' comes right after '9': still no number, not a character that starts nothing.
    {"minus_then_colon", "\\#I -:", "", ignored(1, ":"), 0},
    {"minus_then_blank_at_end", "\\#C - ", "", ignored(1, " "), 0},
    {"error_line_numbers", "A\n\\#I -\nB\n\\#I -y", "41 42", ignored(2, "") + ignored(4, "y"), 0},
    {"minus_blank_letter_is_invalid", "\\#I - x", "00 00 00 00", invalid(1), 1},
    {"double_minus_letter_is_invalid", "\\#D -x", "00 00 00 00 00 00 00 80", invalid(1), 1},
    {"final_marker_is_invalid", "\\#C 65 \\#", "41 00", invalid(1), 1},
    {"period_after_integer", "\\#I 1.5\nA", "01 00 00 00", invalid(1), 1},
    {"plus_sign", "\\#+5", "", invalid(1), 1},
    {"comma_between_numbers", "A\n\\#1,2", "41 01 00 00 00", invalid(2), 1},
    {"lower_case_letter", "\\#c 5", "", invalid(1), 1},
    {"period_starts_number", "\\#D .5", "", invalid(1), 1},
    {"backslash_other", "\\#\\q", "00", invalid(1), 1},
    {"high_byte", "\\#C 1 \xe9", "01", invalid(1), 1},
    {"zero_byte_ends_numeric_line", "\\#C 1\0 x\nA"s, "01 41", "", 0},
};

// Uses the case's own name as the suffix of the generated test name.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The three tables run under the same fixture, told apart by their prefixes.
INSTANTIATE_TEST_SUITE_P(Lines, Description, testing::ValuesIn(line_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Values, Description, testing::ValuesIn(value_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Errors, Description, testing::ValuesIn(error_cases), case_name);

// The cases that translate, with exit status 0.
template <std::size_t N> std::vector<Case> translating(const Case (&cases)[N]) {
    // Keeps only the status-0 cases. The array is taken by reference so N comes from each table's
    // own length.
    std::vector<Case> kept;
    std::copy_if(std::begin(cases), std::end(cases), std::back_inserter(kept),
                 [](const Case& c) { return c.status == 0; });
    return kept;
}

INSTANTIATE_TEST_SUITE_P(Lines, TranslatingDescription, testing::ValuesIn(translating(line_cases)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Values, TranslatingDescription,
                         testing::ValuesIn(translating(value_cases)), case_name);
INSTANTIATE_TEST_SUITE_P(Errors, TranslatingDescription,
                         testing::ValuesIn(translating(error_cases)), case_name);

TEST(Operands, AreTranslatedInOrderAndTheSameFileTwice) {
    // File a is read twice, and "ABA" shows the text given on standard input is not read when
    // operands are given.
    TempFile a("A\n"), b("\\#C 66\n");
    Result run = run_program({a.path(), b.path(), a.path()}, "ignored");
    EXPECT_EQ(run.out, "ABA");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Operands, HyphenIsAnOrdinaryFileName) {
    // The message shows "-" was opened as a path, not taken as standard input.
    Result run = run_program({"-"}, "from standard input");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, messages("PROG: failed to open -: No such file or directory\n"));
}

TEST(Operands, MissingFileIsSkippedAndFailsTheStatus) {
    TempFile a("A"), b("B");
    // The missing file gives a message, but b is still translated; only the status records the
    // failure.
    Result run = run_program({a.path(), "/nonexistent/file", b.path()}, "");
    EXPECT_EQ(run.out, "AB");
    EXPECT_EQ(run.err,
              messages("PROG: failed to open /nonexistent/file: No such file or directory\n"));
    EXPECT_EQ(run.status, 1);
}

TEST(Operands, DirectoryIsAReadErrorAndTheRestGoesOn) {
    TempFile a("A");
    // "/" fails only when read, and the following operand is still translated.
    Result run = run_program({"/", a.path()}, "");
    EXPECT_EQ(run.out, "A");
    EXPECT_EQ(run.err, messages("PROG: failed to read /: Is a directory\n"));
    EXPECT_EQ(run.status, 1);
}

TEST(Operands, LineNumbersRestartForEveryFile) {
    TempFile a("A\n\\#I -\n"), b("\\#C -\n");
    Result run = run_program({a.path(), b.path()}, "");
    EXPECT_EQ(run.err, ignored_at(a.path(), 2, 5, "") + ignored_at(b.path(), 1, 5, ""));
    EXPECT_EQ(run.status, 0);
}

TEST(Operands, InvalidInputStopsBeforeTheNextFile) {
    // "B" from 66 is written before the invalid '?', and b's "C" is never reached.
    TempFile a("A\n\\#C 66 ?\n"), b("C");
    Result run = run_program({a.path(), b.path()}, "");
    EXPECT_EQ(run.out, "AB");
    EXPECT_EQ(run.err, invalid_at(a.path(), 2, 8));
    EXPECT_EQ(run.status, 1);
}

TEST(Output, FullDeviceIsAWriteError) {
    // The third argument sends standard output to /dev/full, where every write fails with ENOSPC.
    Result run = run_program({}, "some bytes\n", {"/dev/full"});
    EXPECT_EQ(run.err,
              messages("PROG: failed to write standard output: No space left on device\n"));
    EXPECT_EQ(run.status, 1);
}

TEST(Output, ClosedStandardOutputIsAWriteError) {
    // Designated initializers leave the output path empty and close standard output, so writes
    // fail with EBADF.
    Result run = run_program({}, "some bytes\n", {.stdout_path = "", .close_stdout = true});
    EXPECT_EQ(run.err, messages("PROG: failed to write standard output: Bad file descriptor\n"));
    EXPECT_EQ(run.status, 1);
}

// In a pipeline, each line's bytes go out as soon as the line is complete,
// not when the input ends: one line is fed through a pipe that stays open.
// A liveness check: the bound is generous, nothing here is timed.
TEST(Pipe, EachLineGoesOutBeforeTheInputEnds) {
    struct Form {
        std::vector<std::string> options;
        std::string out;
    };
    // The same input line runs once with no options and once with --listing, each with its full
    // expected output.
    for (const Form& form : {Form{{}, "A"}, Form{{"--listing"}, "     1 00000000 41                      \\#C 65\n"}}) {
        SCOPED_TRACE(form.out);
        Running running(BYTESMITH_PROGRAM, form.options);
        running.write("\\#C 65\n");
        // Polls every 10 ms while input stays open. The test passes as soon as the output matches,
        // so the 60 s limit only bounds a hang.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (running.output() != form.out && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(running.output(), form.out) << "still held back with the pipe open";
        // After the wait, the complete output and status must agree with what was seen while input
        // was still open.
        Result run = running.wait();
        EXPECT_EQ(run.out, form.out);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(LongLines, TextLineIsReadWholeWithAnEscapeAcrossAnyCut) {
    // The escape spans characters 8190 to 8193; the line is 100 000 long.
    std::string line = std::string(8189, 'a') + "\\x41" + std::string(100000 - 8193, 'z');
    Result run = run_program({}, "label\t" + line + "\n\\#I -\n");
    // The escape becomes one byte, so the expected output is 99997 bytes long.
    EXPECT_EQ(run.out, std::string(8189, 'a') + "A" + std::string(100000 - 8193, 'z'));
    EXPECT_EQ(run.err, ignored_at("standard input", 2, 5, "")) << "line numbers still match the file";
    EXPECT_EQ(run.status, 0);
}

TEST(LongLines, NumericLineIsReadWhole) {
    std::string line = "\\#C";
    std::string bytes;
    // Each piece adds 8 characters to the 3 of "\\#C". The loop stops at 3 + 8·12500 = 100003
    // characters, with "AB" appended 12500 times. No newline follows the line.
    while (line.size() < 100000) {
        line += " 65 0x42";
        bytes += "AB";
    }
    Result run = run_program({}, line);
    EXPECT_EQ(run.out, bytes);
    EXPECT_EQ(run.status, 0);
}

} // namespace
