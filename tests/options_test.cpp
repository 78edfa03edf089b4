// Reading the options of both programs, in-process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.hpp"

namespace {

using bytesmith::Option;

// Only the dumper's table holds this option. The error rows that pass -l or --lines to the
// translator's table therefore expect it to be refused as unknown.
constexpr Option lines_option{bytesmith::OptionName::lines, 'l', "lines", nullptr, "lines"};
// bytesmith's options, and bytesmith-dump's, which add -l.
constexpr Option translator[] = {bytesmith::output_option, bytesmith::help_option,
                                 bytesmith::version_option};
constexpr Option dumper[] = {lines_option, bytesmith::output_option, bytesmith::help_option,
                             bytesmith::version_option};

using bytesmith::OptionOrder;
using Words = std::vector<std::string>;

// The tables below fill this aggregate by position, so the field order matters. The trailing
// lines, help, version and order fields take their defaults when a row stops early. A row that
// needs order must spell out every flag before it, as the POSIX rows do.
struct Case {
    const char* name;
    Words args; // after the program name
    bool dump;  // read with bytesmith-dump's options
    // Expected:
    const char* output; // nullptr for standard output
    // Operands in the order expected, compared as strings against the parsed list.
    Words operands;
    // The exact message expected, without any program name; empty means no error.
    std::string error;
    bool lines = false;
    bool help = false;
    bool version = false;
    // How the options are read: as by default, or with POSIXLY_CORRECT set.
    OptionOrder order = OptionOrder::anywhere;
};

// gtest calls this to print a failing parameter, so it shows the case name rather than the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Reads the case's arguments, kept in words, which the options point into.
bytesmith::Arguments parse(const Case& c, Words& words) {
    // The words belong to the caller and are filled before any pointer is taken. They are not
    // resized afterwards, so argv and any option argument the parser returns (got.output is read
    // after parse returns) keep pointing at live storage.
    words = c.args;
    // argv[0] is the program name. No expected operand list includes it, so {"-o", "x"} becomes
    // three words with argc 3.
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    // As with main's argv, the vector ends in a null pointer that argc does not count.
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    // The two calls differ only in the option table: the dumper's adds -l.
    return c.dump ? bytesmith::parse_options(argc, argv.data(), dumper, c.order)
                  : bytesmith::parse_options(argc, argv.data(), translator, c.order);
}

class ParseOptions : public testing::TestWithParam<Case> {};

TEST_P(ParseOptions, GivesOptionsOperandsAndErrors) {
    const Case& c = GetParam();
    Words words;
    bytesmith::Arguments got = parse(c, words);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(Words(got.operands.begin(), got.operands.end()), c.operands);
    // A null output means no -o was taken. Strings are compared only when both sides are set,
    // since EXPECT_STREQ on a null would not tell the cases apart.
    if (c.output == nullptr) {
        EXPECT_EQ(got.output, nullptr) << got.output;
    } else {
        ASSERT_NE(got.output, nullptr);
        EXPECT_STREQ(got.output, c.output);
    }
    EXPECT_EQ(got.lines, c.lines);
    EXPECT_EQ(got.help, c.help);
    EXPECT_EQ(got.version, c.version);
}

// Rows give name, args, dump, output, operands and error, then optionally lines. For example,
// options_among_operands ends with true because -l is read with the dumper's table.
const Case operand_cases[] = {
    {"nothing", {}, false, nullptr, {}, ""},
    {"operands_only", {"a", "b"}, false, nullptr, {"a", "b"}, ""},
    {"options_after_operands", {"a", "-o", "x", "b"}, false, "x", {"a", "b"}, ""},
    {"options_among_operands", {"a", "-l", "b", "--output=x", "c"}, true, "x", {"a", "b", "c"},
     "", true},
    {"lone_hyphen_is_an_operand", {"-", "-o", "x"}, false, "x", {"-"}, ""},
    {"double_hyphen_ends_the_options", {"--", "-o", "x"}, false, nullptr, {"-o", "x"}, ""},
    {"double_hyphen_after_an_operand", {"a", "--", "-o", "--"}, false, nullptr,
     {"a", "-o", "--"}, ""},
    {"double_hyphen_after_an_option", {"-o", "x", "--", "--"}, false, "x", {"--"}, ""},
    {"double_hyphen_as_an_argument", {"-o", "--", "-l"}, true, "--", {}, "", true},
    {"double_hyphen_alone", {"--"}, false, nullptr, {}, ""},
};

// With POSIXLY_CORRECT set, the first operand ends the options.
const Case posix_cases[] = {
    {"first_operand_ends_the_options", {"a", "-o", "x"}, false, nullptr, {"a", "-o", "x"}, "",
     false, false, false, OptionOrder::before_operands},
    {"options_before_the_first_operand", {"-l", "-o", "x", "a", "-l"}, true, "x", {"a", "-l"},
     "", true, false, false, OptionOrder::before_operands},
    {"lone_hyphen_ends_the_options", {"-", "-o", "x"}, false, nullptr, {"-", "-o", "x"}, "",
     false, false, false, OptionOrder::before_operands},
    {"double_hyphen_ends_the_options", {"--", "-o"}, false, nullptr, {"-o"}, "", false, false,
     false, OptionOrder::before_operands},
    {"help_after_an_operand_is_an_operand", {"a", "--help"}, false, nullptr, {"a", "--help"}, "",
     false, false, false, OptionOrder::before_operands},
};

// The option's argument is taken word for word, even when empty, a lone hyphen or shaped like an
// option. A later -o replaces an earlier one, even across an operand.
const Case output_cases[] = {
    {"separate_argument", {"-o", "f", "a"}, false, "f", {"a"}, ""},
    {"attached_argument", {"-of", "a"}, false, "f", {"a"}, ""},
    {"long_with_equals", {"--output=f", "a"}, false, "f", {"a"}, ""},
    {"long_separate_argument", {"--output", "f", "a"}, false, "f", {"a"}, ""},
    {"long_empty_argument", {"--output="}, false, "", {}, ""},
    {"argument_that_looks_like_an_option", {"-o", "--help"}, false, "--help", {}, ""},
    {"hyphen_as_argument", {"-o", "-"}, false, "-", {}, ""},
    {"later_output_wins", {"-o", "a", "--output=b"}, false, "b", {}, ""},
    {"later_output_after_an_operand_wins", {"-o", "a", "x", "-o", "b"}, false, "b", {"x"}, ""},
    {"equals_inside_short_argument", {"-oa=b"}, false, "a=b", {}, ""},
};

// -l takes no argument, so a group goes on after it. Once o is reached, the rest of the word, or
// else the next word, is its argument. That is why -ol sets output to "l" and leaves lines false.
const Case group_cases[] = {
    {"lines", {"-l"}, true, nullptr, {}, "", true},
    {"lines_long", {"--lines", "x"}, true, nullptr, {"x"}, "", true},
    {"group_then_argument", {"-lo", "f"}, true, "f", {}, "", true},
    {"group_with_attached_argument", {"-lof"}, true, "f", {}, "", true},
    {"letter_after_o_is_its_argument", {"-ol"}, true, "l", {}, ""},
    {"repeated_flag", {"-ll", "-l"}, true, nullptr, {}, "", true},
};

// The reading ends at the first answer or error: the operands after it are
// not listed.
const Case answer_cases[] = {
    {"help", {"--help"}, false, nullptr, {}, "", false, true},
    {"version", {"--version"}, true, nullptr, {}, "", false, false, true},
    {"help_ends_the_reading", {"--help", "--bogus", "-o"}, false, nullptr, {}, "", false, true},
    {"options_before_help_count", {"-o", "f", "--help"}, false, "f", {}, "", false, true},
    {"help_after_an_operand", {"a", "--help", "b"}, false, nullptr, {"a"}, "", false, true},
    {"error_before_help_wins", {"--bogus", "--help"}, false, nullptr, {},
     "unrecognized option '--bogus'"},
};

// Effects read before the error are still expected, as unknown_letter_in_a_group keeps lines true.
// Operands before the error are listed and those after it are not.
const Case error_cases[] = {
    {"unknown_letter", {"-x"}, false, nullptr, {}, "invalid option -- 'x'"},
    {"unknown_letter_after_an_operand", {"a", "-x", "b"}, false, nullptr, {"a"},
     "invalid option -- 'x'"},
    {"unknown_letter_in_a_group", {"-lx"}, true, nullptr, {}, "invalid option -- 'x'", true},
    {"hyphen_in_a_group", {"-l-"}, true, nullptr, {}, "invalid option -- '-'", true},
    {"lines_is_the_dumper_s", {"-l"}, false, nullptr, {}, "invalid option -- 'l'"},
    {"lines_long_is_the_dumper_s", {"--lines"}, false, nullptr, {},
     "unrecognized option '--lines'"},
    {"unknown_word_with_argument", {"--colour=red"}, false, nullptr, {},
     "unrecognized option '--colour=red'"},
    {"no_abbreviations", {"--out", "f"}, false, nullptr, {}, "unrecognized option '--out'"},
    {"three_hyphens", {"---"}, false, nullptr, {}, "unrecognized option '---'"},
    {"missing_short_argument", {"-o"}, false, nullptr, {}, "option requires an argument -- 'o'"},
    {"missing_argument_after_an_operand", {"a", "-o"}, false, nullptr, {"a"},
     "option requires an argument -- 'o'"},
    {"missing_argument_after_group", {"-lo"}, true, nullptr, {},
     "option requires an argument -- 'o'", true},
    {"missing_long_argument", {"--output"}, false, nullptr, {},
     "option '--output' requires an argument"},
    {"argument_to_a_flag", {"--help=x"}, false, nullptr, {},
     "option '--help' doesn't allow an argument"},
};

// gtest test names allow only letters, digits and underscores, which is why every case name is
// written with underscores.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The same fixture runs over each table under its own prefix. This keeps names unique where two
// tables share a case name, such as double_hyphen_ends_the_options.
INSTANTIATE_TEST_SUITE_P(Operands, ParseOptions, testing::ValuesIn(operand_cases), case_name);
INSTANTIATE_TEST_SUITE_P(PosixOrder, ParseOptions, testing::ValuesIn(posix_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Output, ParseOptions, testing::ValuesIn(output_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Groups, ParseOptions, testing::ValuesIn(group_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Answers, ParseOptions, testing::ValuesIn(answer_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Errors, ParseOptions, testing::ValuesIn(error_cases), case_name);

// argc is zero and argv holds only its terminating null, so not even a program name is present.
// The expected result is no operands and no error.
TEST(ParseOptions, NoArgumentVectorAtAll) {
    char* argv[] = {nullptr};
    bytesmith::Arguments got = bytesmith::parse_options(0, argv, translator, OptionOrder::anywhere);
    EXPECT_TRUE(got.operands.empty());
    EXPECT_EQ(got.error, "");
}

TEST(OptionOrder, PosixlyCorrectInTheEnvironmentWhateverItsValue) {
    // The value is copied into kept because a later setenv may overwrite the storage getenv
    // returned.
    const char* old = std::getenv("POSIXLY_CORRECT");
    const std::string kept = old != nullptr ? old : "";
    unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(bytesmith::option_order_from_environment(), OptionOrder::anywhere);
    // An empty value is enough: only the variable's presence switches the order.
    setenv("POSIXLY_CORRECT", "", 1);
    EXPECT_EQ(bytesmith::option_order_from_environment(), OptionOrder::before_operands);
    // The caller's environment is put back as it was, so later tests see the same POSIXLY_CORRECT.
    if (old == nullptr) {
        unsetenv("POSIXLY_CORRECT");
    } else {
        setenv("POSIXLY_CORRECT", kept.c_str(), 1);
    }
}

} // namespace
