/*
 * Runs the program under test as a child process through posix_spawnp, wiring its standard streams
 * to temporary files or pipes and reading back its output, error text and exit status. run_any
 * writes the input into a TempFile opened as descriptor 0, sends descriptors 1 and 2 into two more
 * TempFiles, then waits for the child and reads both back. Each TempFile unlinks its file when
 * destroyed. Running keeps a pipe on standard input so a test can write and signal while the child
 * runs; wait closes that pipe before reaping. FedPipe has a thread drip pieces into a pipe, and
 * its destructor drains the pipe so the thread can be joined.
 */
#include "run_program.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp so the child inherits the test process's environment unchanged.
extern char** environ;

namespace bytesmith_test {

TempFile::TempFile(const std::string& contents) {
    // mkstemp rewrites the trailing XXXXXX in place, so the name must be a writable array rather
    // than a pointer to a literal.
    char name[] = "/tmp/bytesmith-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    std::size_t done = 0;
    // write may accept fewer bytes than asked, so the loop resumes from done until every byte is
    // written.
    while (done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n <= 0) {
            close(fd);
            throw std::runtime_error("write to temporary file failed");
        }
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    // path_ is set only after all the contents are on disk.
    path_ = name;
}

TempFile::~TempFile() {
    unlink(path_.c_str());
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a to that contains from is not replaced
    // again: replaced("PROG", "PROG", "xPROG") gives "xPROG" once.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string messages(const std::string& text, const std::string& program) {
    return replaced(text, "PROG", program);
}

namespace {

// The words of the command that runs a program built for another machine
// (BYTESMITH_EMULATOR, blank-separated), none for a native build.
std::vector<std::string> emulator_words() {
    // operator>> splits on any whitespace, so an empty or blank BYTESMITH_EMULATOR gives no words
    // and the program runs directly.
    std::istringstream command(BYTESMITH_EMULATOR);
    std::vector<std::string> words;
    for (std::string word; command >> word;) {
        words.push_back(word);
    }
    return words;
}

// The argument vector of a program run through the emulator, if any.
std::vector<std::string> command_words(const std::string& program,
                                       const std::vector<std::string>& operands) {
    // The emulator words come first, so the emulator becomes argv[0] and the program its first
    // operand.
    std::vector<std::string> args = emulator_words();
    args.push_back(program);
    args.insert(args.end(), operands.begin(), operands.end());
    return args;
}

// args is non-const because argv needs char pointers from data(); the strings must outlive the
// call. The actions are destroyed here whether or not the spawn succeeds, so callers must not
// destroy them again.
pid_t spawn(std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawnp returns an error number rather than setting errno, and searches PATH when
    // argv[0] has no slash.
    int rc = posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(actions);
    if (rc != 0) {
        throw std::runtime_error("posix_spawn failed");
    }
    return pid;
}

int wait_for(pid_t pid) {
    int wstatus = 0;
    // A wait interrupted by a signal is retried; only other failures throw.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    // A child killed by a signal reports 128 plus the signal number, as shells do: SIGKILL gives
    // 137.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

} // namespace

Result run_program(const std::vector<std::string>& operands, const std::string& input,
                   const Redirect& redirect) {
    return run_any(BYTESMITH_PROGRAM, operands, input, redirect);
}

Result run_any(const std::string& program, const std::vector<std::string>& operands,
               const std::string& input, const Redirect& redirect) {
    const std::string& stdout_path = redirect.stdout_path;
    TempFile in(input);
    TempFile out("");
    TempFile err("");
    // With a stdout path, output goes to that file and run.out stays empty.
    const std::string& out_path = stdout_path.empty() ? out.path() : stdout_path;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string& in_path = redirect.stdin_path.empty() ? in.path() : redirect.stdin_path;
    // None of the opens use O_CREAT, so every path, including a redirect's stdout_path, must
    // already exist; the TempFiles do.
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    // With standard output closed, run.out is still read from the untouched out file, so it comes
    // back empty.
    if (redirect.close_stdout) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_TRUNC, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);

    std::vector<std::string> args = command_words(program, operands);
    Result run;
    run.status = wait_for(spawn(args, &actions));
    if (stdout_path.empty()) {
        run.out = read_file(out.path());
    }
    run.err = read_file(err.path());
    return run;
}

// out_ and err_ are built by their member initializers before this body, so their files exist when
// the opens below are added.
Running::Running(const std::string& program, const std::vector<std::string>& operands) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // No other program started meanwhile keeps the pipe open.
    fcntl(pipe_ends[0], F_SETFD, FD_CLOEXEC);
    // The writing end must not reach the child either; if it did, the child would hold its own
    // input open and never see end of file. dup2 clears close-on-exec on descriptor 0, so the
    // reading end still arrives there.
    fcntl(pipe_ends[1], F_SETFD, FD_CLOEXEC);
    input_ = pipe_ends[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.path().c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_.path().c_str(), O_WRONLY | O_TRUNC, 0);
    std::vector<std::string> args = command_words(program, operands);
    try {
        pid_ = spawn(args, &actions);
    } catch (...) {
        close(pipe_ends[0]);
        throw;
    }
    // The parent drops its copy of the reading end, leaving the child as the pipe's only reader.
    close(pipe_ends[0]);
}

Running::~Running() {
    // pid_ is -1 once wait has reaped the child, so only a child still running is killed and
    // reaped here.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait();
    }
}

void Running::signal(int sig) {
    kill(pid_, sig);
}

void Running::write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // The :: prefix calls the system write rather than this member.
        ssize_t n = ::write(input_, text.data() + done, text.size() - done);
        if (n <= 0) {
            throw std::runtime_error("write to the program's standard input failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string Running::output() const {
    return read_file(out_.path());
}

Result Running::wait() {
    // Closing the pipe first gives the child end of file; a child reading standard input would
    // otherwise never finish, and waitpid would block.
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    Result run;
    run.status = wait_for(pid_);
    pid_ = -1;
    run.out = read_file(out_.path());
    run.err = read_file(err_.path());
    return run;
}

FedPipe::FedPipe(std::vector<std::string> pieces) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Only the writing end is close-on-exec; the reading end stays inheritable so a spawned
    // program can open /dev/fd/N.
    fcntl(pipe_ends[1], F_SETFD, FD_CLOEXEC);
    read_end_ = pipe_ends[0];
    path_ = "/dev/fd/" + std::to_string(read_end_);
    // The thread owns the pieces and the writing end. A write interrupted by a signal is retried;
    // any other failure abandons the rest of that piece. Closing fd at the end gives the reader
    // end of file.
    feeder_ = std::thread([pieces = std::move(pieces), fd = pipe_ends[1]] {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            const std::string& piece = pieces[i];
            for (std::size_t done = 0; done < piece.size();) {
                ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
        }
        close(fd);
    });
}

FedPipe::~FedPipe() {
    char discard[4096];
    // n starts at 1 to enter the loop, which reads until end of file or a failure other than
    // EINTR. Draining unblocks a feeder stuck on a full pipe, and end of file comes only after the
    // thread closes its end, so join returns.
    for (ssize_t n = 1; n > 0 || (n < 0 && errno == EINTR);) {
        n = read(read_end_, discard, sizeof discard);
    }
    feeder_.join();
    close(read_end_);
}

std::string hex(const std::string& bytes) {
    std::string s;
    char two[4];
    // Taking each byte as unsigned char keeps 0xff printing as "ff" instead of a sign-extended
    // value; two holds two digits and the terminator.
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        if (!s.empty()) {
            s += ' ';
        }
        s += two;
    }
    return s;
}

} // namespace bytesmith_test
