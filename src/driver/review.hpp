// What a run shows of its bytes besides writing them: a listing of every
// line with the bytes it made, on standard output; a comparison with an
// existing file that names the line of the first difference; or both.
#pragma once

#include <cstdint>

#include <span>
#include <string_view>
#include <vector>

#include "bytesmith/bytesmith.hpp"
#include "cli/output.hpp"
#include "driver/compared_file.hpp"

namespace bytesmith {

class Review {
  public:
    // program names the messages. listing asks for the listing; compared,
    // when not null, is the open file to compare with.
    Review(const char* program, bool listing, ComparedFile* compared)
        : program_(program), listing_(listing), compared_(compared) {}

    // Before the lines of an input; operand is null for standard input.
    void begin_input(const char* operand);

    // Each line of the input, once its bytes are known. Returns false to
    // end the run, after reporting why.
    bool line(std::string_view text, const LineSpan& span, std::span<const unsigned char> bytes,
              const Diagnostic* diagnostic);
    // The names of the input, after its last line.
    void end_input(const std::vector<Name>& names);

    // Writes what the listing holds. Returns false when that failed, which
    // it has reported.
    bool flush();

    // After the last input: reports a compared file that goes on, ends the
    // listing. Returns 0, or 1 when the bytes differed from the file or the
    // listing could not be written.
    int finish();

  private:

    const char* program_;
    const bool listing_;
    ComparedFile* compared_;
    Output out_;                            // the listing: standard output
    const char* input_ = "standard input";  // the description being read
    const char* last_input_ = nullptr;      // of the last line read, if any
    std::uint64_t last_line_ = 0;
    std::uint64_t offset_ = 0;              // of the next byte in the whole output
    bool differed_ = false;
};

} // namespace bytesmith
