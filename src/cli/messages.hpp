// The messages about files that both programs write to standard error.
#pragma once

namespace bytesmith {

// "PROGRAM: failed to ACTION NAME: REASON", REASON the text of error.
void report_failure(const char* program, const char* action, const char* name, int error);

// The same for a file that is neither an input nor the output, with what
// it is for: "PROGRAM: failed to ACTION NAME, ROLE: REASON".
void report_failure(const char* program, const char* action, const char* name, const char* role,
                    int error);

} // namespace bytesmith
