// -o FILE end to end: the file is replaced only when all went well, with
// the mode a redirection would give it, and no temporary file stays behind
// whatever ends the run.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_program.hpp"

namespace {

using bytesmith_test::messages;
using bytesmith_test::read_file;
using bytesmith_test::Redirect;
using bytesmith_test::replaced;
using bytesmith_test::Result;
using bytesmith_test::run_any;
using bytesmith_test::run_program;
using bytesmith_test::Running;
using bytesmith_test::TempFile;

// A folder of its own for each test, removed with what it holds.
class Folder {
  public:
    // mkdtemp rewrites the XXXXXX in place and creates the directory, so the template must be a
    // writable array. Failure throws out of the constructor, which fails the test.
    Folder() {
        char name[] = "/tmp/bytesmith-out-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = name;
    }
    // Copying is deleted so that only one object ever removes the folder.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The error_code overload of remove_all does not throw, so the destructor is safe to run while
    // the stack unwinds after a failed assertion.
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // Joins with a slash. folder / "" gives the folder path ending in a slash, which later serves
    // as a directory to refuse and as the replacement for F/.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // What the folder holds: a temporary file left behind shows here.
    std::set<std::string> names() const {
        std::set<std::string> found;
        if (DIR* d = opendir(path_.c_str())) {
            // readdir also lists . and .., which are skipped so that an empty folder gives an
            // empty set.
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") {
                    found.insert(n);
                }
            }
            closedir(d);
        }
        return found;
    }

    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // any program runs. The name may hold a slash, as sub/target does, once the subfolder exists.
    void write(const std::string& name, const std::string& contents) const {
        std::ofstream(*this / name, std::ios::binary) << contents;
    }

  private:
    std::string path_;
};

// Returns st_mode with its type bits; callers mask with 07777 or use S_ISCHR. If stat fails, the
// EXPECT records it and the zeroed struct's mode comes back.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// A run that fails leaves the old file, or no file, and nothing else.
struct FailureCase {
    const char* name;
    std::vector<std::string> operands; // after -o FILE; "MISSING" is a file that does not exist
    std::string input;
    // The expected standard error before messages() is applied; any MISSING in it gets the same
    // path as the operand.
    std::string err;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedRun : public testing::TestWithParam<FailureCase> {};

TEST_P(FailedRun, LeavesTheFileAsItWas) {
    const FailureCase& c = GetParam();
    // Each case runs twice in a fresh folder: once with no old file and once over a file holding
    // old.
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an old file" : "no old file");
        Folder folder;
        const std::string file = folder / "fixture.bin";
        if (exists) {
            folder.write("fixture.bin", "old");
        }
        std::vector<std::string> args = {"-o", file};
        for (const std::string& operand : c.operands) {
            // MISSING maps to a name that is never created, so opening it fails with No such file
            // or directory.
            args.push_back(operand == "MISSING" ? folder / "missing.txt" : operand);
        }
        Result run = run_program(args, c.input);
        std::string err = messages(c.err);
        // 7 is the length of MISSING, so the whole word is replaced by the folder's path to
        // missing.txt.
        if (std::size_t at = err.find("MISSING"); at != std::string::npos) {
            err.replace(at, 7, folder / "missing.txt");
        }
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "") << "nothing goes to standard output";
        // With an old file, the folder holds exactly that file, unchanged, so no temporary file
        // stayed. Without one, the folder stays empty, so a failed run creates no output file.
        if (exists) {
            EXPECT_EQ(folder.names(), std::set<std::string>{"fixture.bin"});
            EXPECT_EQ(read_file(file), "old");
        } else {
            EXPECT_EQ(folder.names(), std::set<std::string>{});
        }
    }
}

const FailureCase failure_cases[] = {
    {"invalid_input", {}, "ABC\n\\#C 65 ?\n",
     "PROG: Invalid input on line 2\nstandard input:2:8: Invalid input\n"},
    // A value that stays unknown fails the run when the input ends.
    {"undefined_name", {}, "ABC\n\\#C 65 end\n",
     "PROG: Undefined name `end' on line 2\nstandard input:2:8: Undefined name `end'\n"},
    // The bytes before a repeat has written them all are gone already.
    {"invalid_input_after_a_long_repeat", {}, "\\#C 0*1000000 ?\n",
     "PROG: Invalid input on line 1\nstandard input:1:15: Invalid input\n"},
    {"operand_that_cannot_be_opened",
     {"/dev/stdin", "MISSING"},
     "A\n",
     "PROG: failed to open MISSING: No such file or directory\n"},
    {"operand_that_cannot_be_read", {"/"}, "", "PROG: failed to read /: Is a directory\n"},
};

std::string failure_name(const testing::TestParamInfo<FailureCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Output, FailedRun, testing::ValuesIn(failure_cases), failure_name);

// FILE inside a form is replaced by the path, giving -o<path> or --output=<path>; otherwise the
// path is the next word. The old content is longer than AB, so bytes left over from an untruncated
// write would show up in the comparison.
TEST(OutputFile, SuccessReplacesTheFileAndWritesNothingElse) {
    Folder folder;
    folder.write("fixture.bin", "a much longer old content");
    for (const char* form : {"-o", "-oFILE", "--output", "--output=FILE"}) {
        SCOPED_TRACE(form);
        std::string option = form;
        std::vector<std::string> args;
        if (std::size_t at = option.find("FILE"); at != std::string::npos) {
            args = {option.replace(at, 4, folder / "fixture.bin")};
        } else {
            args = {option, folder / "fixture.bin"};
        }
        Result run = run_program(args, "A\\x42\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(read_file(folder / "fixture.bin"), "AB");
        EXPECT_EQ(folder.names(), std::set<std::string>{"fixture.bin"});
    }
}

// The trailing minus on the first line does not fail the run. Status is 0 and the file gets both
// lines' bytes, A and B, unlike the ? row in failure_cases, which ends with status 1.
TEST(OutputFile, TranslationErrorStillWritesTheFile) {
    Folder folder;
    Result run = run_program({"-o", folder / "f"}, "\\#C 65 -\nB\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(folder / "f"), "AB");
}

// Empty input still replaces the old file with an empty one under the same single name.
TEST(OutputFile, EmptyOutputStillMakesTheFile) {
    Folder folder;
    folder.write("f", "old");
    Result run = run_program({"-o", folder / "f"}, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(folder / "f"), "");
    EXPECT_EQ(folder.names(), std::set<std::string>{"f"});
}

// A file name may be as long as the file system allows, 255 bytes: the
// temporary file's name, made from it, must stay within that limit too.
TEST(OutputFile, NameOfTheLongestLengthWorks) {
    Folder folder;
    for (std::size_t length : {200, 248, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        Result run = run_program({"-o", folder / name}, "AB\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(read_file(folder / name), "AB");
        EXPECT_EQ(folder.names(), std::set<std::string>{name});
        // Each length's file is removed after it is checked, so the names check in the next round
        // sees only the new file.
        std::remove((folder / name).c_str());
    }
}

// An output file that is also an input, under any name, is refused before
// anything is read or written: replacing it would lose that input. In the
// arguments, F stands for the test's folder.
struct SameFileCase {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    // The expected message names the output and the input each as it was written in the arguments.
    std::string message;   // PROG and F replaced as in the arguments
    bool from_stdin = false; // standard input is F/f
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputThatIsAnInput : public testing::TestWithParam<SameFileCase> {};

// Comparing inode numbers catches a replacement that wrote the same contents into a new file under
// the old name.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

TEST_P(OutputThatIsAnInput, IsRefusedAndLeftAsItWas) {
    const SameFileCase& c = GetParam();
    Folder folder;
    const std::string f = folder / "f";
    // f holds input that translates to AB. link is a relative symbolic link to f, and hard shares
    // f's inode. The names snapshot includes both links.
    folder.write("f", "A\\x42\n");
    folder.write("other", "C\n");
    ASSERT_EQ(symlink("f", (folder / "link").c_str()), 0);
    ASSERT_EQ(link(f.c_str(), (folder / "hard").c_str()), 0);
    const ino_t inode = inode_of(f);
    const std::set<std::string> names = folder.names();
    // in_folder ends in a slash, so replaced turns F/./f into the folder path followed by ./f.
    const std::string in_folder = folder / "";
    auto placed = [&](const std::string& text) { return replaced(text, "F/", in_folder); };
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(placed(arg));
    }
    // With from_stdin, the program's standard input is opened from f itself, so f is an input
    // without appearing among the arguments.
    Redirect redirect;
    if (c.from_stdin) {
        redirect.stdin_path = f;
    }
    Result run = run_any(c.program, args, "", redirect);
    EXPECT_EQ(run.err, messages(placed(c.message), c.program));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The contents, the inode and the folder's names must all be unchanged, showing the refusal
    // came before any temporary file was made.
    EXPECT_EQ(read_file(f), "A\\x42\n");
    EXPECT_EQ(inode_of(f), inode) << "the file is not replaced";
    EXPECT_EQ(folder.names(), names) << "no temporary file is made";
}

// The rows name f in every way the program must recognise: the same name, a ./ path, a symbolic
// link on either side, a hard link, f after another input, -o after the operand, and f as standard
// input, for both programs.
const SameFileCase same_file_cases[] = {
    {"same_name", BYTESMITH_PROGRAM, {"-o", "F/f", "F/f"}, "PROG: the output F/f is the input F/f\n"},
    {"another_path", BYTESMITH_PROGRAM, {"-o", "F/f", "F/./f"},
     "PROG: the output F/f is the input F/./f\n"},
    {"symbolic_link_as_input", BYTESMITH_PROGRAM, {"-o", "F/f", "F/link"},
     "PROG: the output F/f is the input F/link\n"},
    {"symbolic_link_as_output", BYTESMITH_PROGRAM, {"-o", "F/link", "F/f"},
     "PROG: the output F/link is the input F/f\n"},
    {"hard_link", BYTESMITH_PROGRAM, {"-o", "F/f", "F/hard"},
     "PROG: the output F/f is the input F/hard\n"},
    {"after_another_input", BYTESMITH_PROGRAM, {"-o", "F/f", "F/other", "F/f"},
     "PROG: the output F/f is the input F/f\n"},
    {"option_after_the_input", BYTESMITH_PROGRAM, {"F/f", "-o", "F/f"},
     "PROG: the output F/f is the input F/f\n"},
    {"standard_input", BYTESMITH_PROGRAM, {"-o", "F/f"},
     "PROG: the output F/f is the input standard input\n", true},
    {"dump", BYTESMITH_DUMP_PROGRAM, {"-o", "F/f", "F/hard"},
     "PROG: the output F/f is the input F/hard\n"},
    {"dump_standard_input", BYTESMITH_DUMP_PROGRAM, {"-lo", "F/link"},
     "PROG: the output F/link is the input standard input\n", true},
};

std::string same_file_name(const testing::TestParamInfo<SameFileCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Output, OutputThatIsAnInput, testing::ValuesIn(same_file_cases),
                         same_file_name);

// /dev/null as both the output and an input is accepted with status 0 and no message by both
// programs.
TEST(OutputThatIsAnInput, NoRegularFileIsRefused) {
    for (const char* program : {BYTESMITH_PROGRAM, BYTESMITH_DUMP_PROGRAM}) {
        Result run = run_any(program, {"-o", "/dev/null", "/dev/null"}, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// The umask is set before the runs because the child inherits it. A new file gets 0666 & ~027 =
// 0640. The kept file's 0751 would become 0750 under the mask, so seeing 0751 shows the old bits
// are copied, not masked.
TEST(OutputFile, ModeIsTheOneARedirectionGives) {
    Folder folder;
    mode_t old_mask = umask(027);
    Result fresh = run_program({"-o", folder / "new"}, "A");
    folder.write("kept", "old");
    chmod((folder / "kept").c_str(), 0751);
    Result kept = run_program({"-o", folder / "kept"}, "A");
    umask(old_mask);
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(mode_of(folder / "new") & 07777, 0640u) << "0666 less the umask";
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(mode_of(folder / "kept") & 07777, 0751u) << "the old file's permission bits";
}

// The chain is link, then sub/middle, then target, resolved relative to sub. lstat does not follow
// links, so it shows both links still stand after the write reaches sub/target.
TEST(OutputFile, SymbolicLinksStayAndTheirFinalTargetIsReplaced) {
    Folder folder;
    mkdir((folder / "sub").c_str(), 0777);
    folder.write("sub/target", "old");
    // link -> sub/middle -> target, the last relative to sub.
    ASSERT_EQ(symlink("target", (folder / "sub/middle").c_str()), 0);
    ASSERT_EQ(symlink("sub/middle", (folder / "link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);

    Result run = run_program({"-o", folder / "link"}, "new");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(folder / "sub/target"), "new");
    struct stat st {};
    ASSERT_EQ(lstat((folder / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((folder / "sub/middle").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // The dangling link's target nowhere is resolved relative to the folder and created there. The
    // names check shows no temporary file and no file made in place of the link.
    Result dangling = run_program({"-o", folder / "dangling"}, "made");
    EXPECT_EQ(dangling.status, 0);
    EXPECT_EQ(read_file(folder / "nowhere"), "made") << "the link's target is created";
    EXPECT_EQ(folder.names(), (std::set<std::string>{"dangling", "link", "nowhere", "sub"}));
}

// /dev/null must remain a character device, not be swapped for a regular file. /dev/full takes the
// open but fails the write with ENOSPC, giving status 1.
TEST(OutputFile, FileThatIsNoRegularFileIsWrittenDirectly) {
    Result null = run_program({"-o", "/dev/null"}, "A");
    EXPECT_EQ(null.status, 0);
    EXPECT_EQ(null.err, "");
    EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));

    Result full = run_program({"-o", "/dev/full"}, "A");
    EXPECT_EQ(full.err, messages("PROG: failed to write /dev/full: No space left on device\n"));
    EXPECT_EQ(full.status, 1);
}

// folder / "" ends in a slash, so creating it fails with Is a directory. A path under a missing
// subfolder fails with No such file or directory. Neither message mentions the unread input, and
// the folder stays empty.
TEST(OutputFile, FileThatCannotBeCreatedStopsBeforeAnyInput) {
    Folder folder;
    // Invalid input on standard input would be reported if it were read.
    const std::string unread = "\\#?\n";
    Result dir = run_program({"-o", folder / ""}, unread);
    EXPECT_EQ(dir.err, messages("PROG: failed to create " + folder / "" + ": Is a directory\n"));
    EXPECT_EQ(dir.status, 1);

    Result missing = run_program({"-o", folder / "no/such/folder"}, unread);
    EXPECT_EQ(missing.err, messages("PROG: failed to create " + folder / "no/such/folder" +
                                    ": No such file or directory\n"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(folder.names(), std::set<std::string>{});
}

// Root bypasses permission bits, so the check would not hold for it. With mode 0444 the run is
// refused even though the folder itself is writable, and the file keeps old.
TEST(OutputFile, FileWithoutWritePermissionIsLeftAlone) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    Folder folder;
    folder.write("f", "old");
    chmod((folder / "f").c_str(), 0444);
    Result run = run_program({"-o", folder / "f"}, "new");
    EXPECT_EQ(run.err, messages("PROG: failed to create " + folder / "f" + ": Permission denied\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(folder / "f"), "old");
}

// Waits until the program's temporary file shows in the folder, beside
// the names it held before.
bool temporary_appears(const Folder& folder, std::size_t names_before) {
    // Polls 2000 times at 10 ms apart, about 20 seconds. On timeout it returns false, so the
    // ASSERT fails instead of the test hanging.
    for (int i = 0; i < 2000; ++i) {
        if (folder.names().size() > names_before) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct SignalCase {
    const char* name;
    int sig;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class Signal : public testing::TestWithParam<SignalCase> {};

// Waiting for one name beyond the old f shows the temporary file exists before the signal is sent.
// The expected status is 128 plus the signal number, for example 129 for SIGHUP.
TEST_P(Signal, RemovesTheTemporaryFileAndEndsTheProcessByTheSignal) {
    const SignalCase& c = GetParam();
    Folder folder;
    folder.write("f", "old");
    Running run(BYTESMITH_PROGRAM, {"-o", folder / "f"});
    ASSERT_TRUE(temporary_appears(folder, 1));
    run.signal(c.sig);
    Result done = run.wait();
    EXPECT_EQ(done.status, 128 + c.sig);
    EXPECT_EQ(folder.names(), std::set<std::string>{"f"});
    EXPECT_EQ(read_file(folder / "f"), "old");
}

const SignalCase signal_cases[] = {
    {"hangup", SIGHUP},
    {"interrupt", SIGINT},
    {"termination", SIGTERM},
    {"broken_pipe", SIGPIPE},
};

std::string signal_name(const testing::TestParamInfo<SignalCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Output, Signal, testing::ValuesIn(signal_cases), signal_name);

// An ignored disposition survives exec, so SIGHUP is ignored only while the program starts and is
// restored at once for the test process. The folder starts empty, so zero names come before; the
// run then ends with status 0 and the file f.
TEST(Signal, IgnoredSignalStaysIgnored) {
    Folder folder;
    // As under nohup: the program inherits SIGHUP ignored.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &old);
    Running run(BYTESMITH_PROGRAM, {"-o", folder / "f"});
    sigaction(SIGHUP, &old, nullptr);
    ASSERT_TRUE(temporary_appears(folder, 0));
    run.signal(SIGHUP);
    Result done = run.wait();
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(folder.names(), std::set<std::string>{"f"});
}

// The 1 MiB input file is written before the limit is lowered, so only the program is bound by it.
// Its output passes 64 KiB and raises SIGXFSZ, which must remove the temporary file and leave old
// in place.
TEST(Signal, FileSizeLimitRemovesTheTemporaryFile) {
    Folder folder;
    folder.write("f", "old");
    TempFile big(std::string(1 << 20, 'x'));
    // The limit is inherited: set it for the program's start only.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    Running run(BYTESMITH_PROGRAM, {"-o", folder / "f", big.path()});
    setrlimit(RLIMIT_FSIZE, &old);
    Result done = run.wait();
    EXPECT_EQ(done.status, 128 + SIGXFSZ);
    EXPECT_EQ(folder.names(), std::set<std::string>{"f"});
    EXPECT_EQ(read_file(folder / "f"), "old");
}

} // namespace
