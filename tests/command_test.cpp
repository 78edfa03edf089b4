// The command line of both built programs: --help, --version, usage errors
// and where the options end.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "run_program.hpp"

namespace {

using bytesmith_test::read_file;
using bytesmith_test::Result;
using bytesmith_test::run_any;
using bytesmith_test::TempFile;

// One built program under test: name is the text expected in its usage and version lines, while
// path is what run_any starts and what every expected error message begins with.
struct Program {
    const char* name; // the constant name in --help and --version
    const char* path;
};

// Lets googletest print a parameter as its name in test output instead of as raw bytes.
void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name;
}

// Each TEST_P of Command runs once for each entry here, through the instantiation at the end of
// the file.
const Program programs[] = {
    {"bytesmith", BYTESMITH_PROGRAM},
    {"bytesmith-dump", BYTESMITH_DUMP_PROGRAM},
};

class Command : public testing::TestWithParam<Program> {};

// Standard input that bytesmith would report as invalid input, and that
// either program would describe, if it were read.
const std::string unread_input = "\\#?\n";

// --help wins over an -o given before it and an unknown option after it. Since unread_input would
// fail bytesmith and change the dump's output, a status of 0 with only help text also shows
// standard input was never read.
TEST_P(Command, HelpGoesToStandardOutput) {
    const Program& p = GetParam();
    TempFile marker("");
    // The test never creates this path, so a later failing stat shows the program did not create
    // it either.
    const std::string file = marker.path() + ".out";
    Result run = run_any(p.path, {"-o", file, "--help", "--no-such-option"}, unread_input);
    struct stat st {};
    EXPECT_NE(stat(file.c_str(), &st), 0) << "-o before --help makes no file";
    // Only the first line, up to the first newline, must be exactly the usage line, and it uses
    // the constant name rather than the path.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              std::string("Usage: ") + p.name + " [OPTION]... [FILE]...");
    for (const char* line : {"\n  -o, --output=FILE  ", "\n      --help  ", "\n      --version  ",
                             "man 5 bytesmith\n\nExit status: 0 "}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    // The two help texts differ: -l/--lines is only in bytesmith-dump's, and --listing and
    // --compare are only in bytesmith's.
    const bool dump = p.name == std::string("bytesmith-dump");
    EXPECT_EQ(run.out.find("\n  -l, --lines  ") != std::string::npos, dump);
    for (const char* line : {"\n      --listing  ", "\n      --compare=FILE  "}) {
        EXPECT_EQ(run.out.find(line) != std::string::npos, !dump) << line;
    }
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// The whole output is compared, so any extra line or space fails; the version macro is joined to
// the literals by string literal concatenation.
TEST_P(Command, VersionGivesNameVersionAndLicence) {
    const Program& p = GetParam();
    Result run = run_any(p.path, {"--version"}, unread_input);
    EXPECT_EQ(run.out, std::string(p.name) + " " BYTESMITH_VERSION "\n"
                           "Copyright (c) 2026 the bytesmith developers\n"
                           "MIT licence: free to use, change and share; there is NO WARRANTY.\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// With /dev/full as standard output every write fails with ENOSPC, so even the answers to --help
// and --version must be reported on standard error with status 1.
TEST_P(Command, AnswerThatCannotBeWrittenFails) {
    const Program& p = GetParam();
    for (const char* option : {"--help", "--version"}) {
        Result run = run_any(p.path, {option}, "", {"/dev/full"});
        EXPECT_EQ(run.err, std::string(p.path) +
                               ": failed to write standard output: No space left on device\n");
        EXPECT_EQ(run.status, 1);
    }
}

// Every case is a usage error: a getopt-style message, then the --help hint, an empty standard
// output and status 2, with standard input unread.
TEST_P(Command, UsageErrorsReadAndWriteNothing) {
    const Program& p = GetParam();
    TempFile marker("");
    const std::string file = marker.path() + ".out";
    const std::string prog = p.path;
    // The hint starts with a newline so that it ends the message line directly.
    const std::string hint = "\nTry '" + prog + " --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The --vers case shows that an abbreviation of --version is rejected rather than completed.
    const Case cases[] = {
        {{"-o", file, "-x"}, "invalid option -- 'x'"},
        {{"--output=" + file, "--frobnicate"}, "unrecognized option '--frobnicate'"},
        {{"--vers"}, "unrecognized option '--vers'"},
        {{"-o"}, "option requires an argument -- 'o'"},
        {{"--output"}, "option '--output' requires an argument"},
        {{"--version=2"}, "option '--version' doesn't allow an argument"},
    };
    for (const Case& c : cases) {
        // Marks any failure with the case it came from.
        SCOPED_TRACE(c.message);
        Result run = run_any(p.path, c.args, unread_input);
        EXPECT_EQ(run.err, prog + ": " + c.message + hint);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 2);
        struct stat st {};
        // Checked after every case, because the first two name the file with -o before their bad
        // option.
        EXPECT_NE(stat(file.c_str(), &st), 0) << "the output file is not made";
    }
}

// An environment variable set for as long as the object lives; the
// programs started meanwhile inherit it.
class ScopedVariable {
  public:
    // The old value is copied into old_ before setenv, because the pointer from getenv may not
    // stay valid once the variable is changed.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        setenv(name, value, 1);
    }
    // Copying is forbidden so that only one destructor restores the variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    // Puts back the earlier value, or removes the variable if it had none, so later tests see the
    // environment as before.
    ~ScopedVariable() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literal passed
    // here does.
    const char* name_;
    bool had_;
    std::string old_;
};

// Options are permuted: an -o after a file operand still takes effect. After "--" even "-x" is an
// operand, so the program tries to open it as a file and fails with status 1, not with a usage
// error and 2.
TEST_P(Command, OptionsMayFollowOperandsUntilDoubleHyphen) {
    const Program& p = GetParam();
    const std::string prog = p.path;
    TempFile input("A\n");
    const std::string out = input.path() + ".out";
    Result after_operand = run_any(p.path, {input.path(), "-o", out}, "");
    EXPECT_EQ(after_operand.err, "");
    EXPECT_EQ(after_operand.out, "") << "the output goes to the file";
    EXPECT_EQ(after_operand.status, 0);
    // Only checked as non-empty; what the output holds is tested elsewhere.
    EXPECT_NE(read_file(out), "");
    // The program made this file, not a TempFile, so the test removes it itself.
    std::remove(out.c_str());

    Result after_dashes = run_any(p.path, {"--", "-x"}, "");
    EXPECT_EQ(after_dashes.err, prog + ": failed to open -x: No such file or directory\n");
    EXPECT_EQ(after_dashes.status, 1);
}

// With POSIXLY_CORRECT set, option parsing stops at the first operand, so the --help after it is a
// file name that fails to open, with no help text and status 1.
TEST_P(Command, PosixlyCorrectEndsTheOptionsAtTheFirstOperand) {
    const Program& p = GetParam();
    const std::string prog = p.path;
    ScopedVariable posix("POSIXLY_CORRECT", "1");
    TempFile a("");
    Result run = run_any(p.path, {a.path(), "--help"}, "");
    EXPECT_EQ(run.err, prog + ": failed to open --help: No such file or directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
}

// Test names may hold only letters, digits and underscores, so the hyphenated name becomes
// bytesmith_dump; any name other than bytesmith maps to that too.
std::string program_name(const testing::TestParamInfo<Program>& info) {
    std::string name = info.param.name;
    return name == "bytesmith" ? "bytesmith" : "bytesmith_dump";
}

INSTANTIATE_TEST_SUITE_P(Programs, Command, testing::ValuesIn(programs), program_name);

} // namespace
