/*
 * Formats both failure messages on standard error, each ending with the strerror text of the errno
 * it is given.
 */
#include "cli/messages.hpp"

#include <cstdio>
#include <cstring>

namespace bytesmith {

void report_failure(const char* program, const char* action, const char* name, int error) {
    // Nothing is returned, so a message that fails to print goes unnoticed.
    std::fprintf(stderr, "%s: failed to %s %s: %s\n", program, action, name, std::strerror(error));
}

void report_failure(const char* program, const char* action, const char* name, const char* role,
                    int error) {
    std::fprintf(stderr, "%s: failed to %s %s, %s: %s\n", program, action, name, role,
                 std::strerror(error));
}

} // namespace bytesmith
