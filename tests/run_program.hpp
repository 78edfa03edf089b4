// Runs the built program as a separate process, for what only the whole
// process shows: operands, exit status, standard error. In a cross build the
// program starts through the emulator that runs the tests themselves.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace bytesmith_test {

struct Result {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal number
};

struct Redirect {
    std::string stdout_path;   // standard output goes here instead of into Result::out
    bool close_stdout = false; // the program starts with standard output closed
    std::string stdin_path{};  // standard input comes from here instead of from the input
};

// Runs the program with the operands and input on standard input.
Result run_program(const std::vector<std::string>& operands, const std::string& input,
                   const Redirect& redirect = {});

// The same for the program at path.
Result run_any(const std::string& path, const std::vector<std::string>& operands,
               const std::string& input, const Redirect& redirect = {});

// A file holding contents, removed when the object goes.
class TempFile {
  public:
    explicit TempFile(const std::string& contents);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A program started with a pipe on its standard input, for what happens
// while it runs: signals, and the files it has open.
class Running {
  public:
    Running(const std::string& program, const std::vector<std::string>& operands);
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running();

    void signal(int sig);
    // Writes text into its standard input, which stays open.
    void write(const std::string& text);
    // What it has written to standard output so far.
    std::string output() const;
    // Closes its standard input and waits for its end.
    Result wait();

  private:
    int pid_ = -1;
    int input_ = -1; // the pipe's writing end
    TempFile out_{""};
    TempFile err_{""};
};

// A pipe that a thread feeds piece by piece, pausing between pieces, so
// that its reader finds each piece on its own. A program opens it by its
// name, /dev/fd/N, as a shell's <(...) gives it; it inherits the reading
// end, never the writing one.
class FedPipe {
  public:
    explicit FedPipe(std::vector<std::string> pieces);
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;
    // Reads what no program took, so that the thread finishes.
    ~FedPipe();
    const std::string& path() const { return path_; }

  private:
    int read_end_ = -1;
    std::string path_;
    std::thread feeder_;
};

std::string read_file(const std::string& path);

// text with every from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// Expected messages name the program as PROG; it is the path it was run by,
// bytesmith's unless another is given.
std::string messages(const std::string& text, const std::string& program = BYTESMITH_PROGRAM);

// Lower-case hexadecimal of bytes, two digits a byte, blank-separated.
std::string hex(const std::string& bytes);

} // namespace bytesmith_test
