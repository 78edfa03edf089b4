// One input: read in large blocks, cut into lines, each line's text field
// handed to the translator its marker chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "cli/output.hpp"
#include "driver/diagnosis.hpp"
#include "description/description.hpp"
#include "numeric/numeric.hpp"

namespace bytesmith {

enum class StreamStatus {
    done,          // the whole input was translated
    read_error,    // reading failed; error holds its errno
    write_error,   // standard output failed; error holds its errno
    invalid_input, // a numeric line held invalid input, or its description failed; already reported
    stopped,       // the watcher ended the run; it has reported why
};

struct StreamResult {
    StreamStatus status;
    int error;
};

// One line as it was translated.
struct TranslatedLine {
    std::uint64_t number; // counted from 1 in every input
    const char* text;     // the line as read, without its newline
    std::size_t length;
    const unsigned char* bytes; // what it wrote, still in the output's sink
    std::size_t count;
    NumericOutcome outcome;      // an error's where points into text
    const Diagnosis* diagnosis; // what is said of the line, or null
};

// Sees every line as it is translated, after its messages went out and
// before its bytes are drained: a listing, or a comparison with a file. A
// line whose bytes wait for a value defined on a later line is shown once
// they are known, or when the translation stops.
class LineWatcher {
  public:
    virtual ~LineWatcher() = default;
    // Returns false to end the run after this line.
    virtual bool line(const TranslatedLine& line) = 0;
    // The input is about to wait for more from a pipe or a terminal, and
    // what is done should go out. Returns false to end the run.
    virtual bool waiting() = 0;
    // The input's lines are all shown; names are those its lines defined.
    virtual void end_input(const std::vector<NamedOffset>& names) { (void)names; }
};

// Where the messages about numeric lines go, each begun with the program's
// name: standard error, but for tests that run many inputs in-process.
// With places, each message about a line is followed by a line that gives
// its place as FILE:LINE:COLUMN, for editors to jump to.
struct Messages {
    const char* program;
    std::FILE* stream = stderr;
    const char* input = "standard input"; // the FILE of those lines
    bool places = false;
};

// Translates every line readable from fd into out. A watcher, when given,
// sees each line; without one nothing is spent on it. With additions the
// format's additions are read (numeric.hpp), and the input is one
// description with names of its own.
StreamResult translate_stream(int fd, Output& out, const Messages& messages,
                              LineWatcher* watcher = nullptr, bool additions = false);

} // namespace bytesmith
