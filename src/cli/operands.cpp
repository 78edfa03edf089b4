/*
 * Runs the shared operand loop, handing each input descriptor to the caller's process and acting
 * on the result it gives back. An open or read failure only sets the failed flag, so later
 * operands are still read. A write error or stop returns status 1 at once, so neither finish nor
 * the final drain runs.
 */
#include "cli/operands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "cli/messages.hpp"

namespace bytesmith {

int process_operands(std::span<char* const> operands, const char* program, Output& out,
                     const InputProcess& process, const RunFinish& finish) {
    bool failed = false;
    // Processes one input; returns false when the process must end at once.
    auto process_one = [&](int fd, const char* operand, int* status) {
        InputResult result = process(fd, operand);
        const char* name = operand != nullptr ? operand : "standard input";
        switch (result.status) {
        case InputStatus::done:
            return true;
        case InputStatus::read_error:
            report_failure(program, "read", name, result.error);
            failed = true;
            return true;
        case InputStatus::write_error:
            report_failure(program, "write", out.name(), result.error);
            *status = 1;
            return false;
        case InputStatus::stop:
            *status = 1;
            return false;
        }
        return true;
    };
    int status = 0;
    // Standard input is read only when there are no operands. When it finishes normally, the loop
    // below does nothing and the run goes on to finish and the drain.
    if (operands.empty() && !process_one(STDIN_FILENO, nullptr, &status)) {
        return status;
    }
    for (const char* operand : operands) {
        int fd = open(operand, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            report_failure(program, "open", operand, errno);
            failed = true;
            continue;
        }
        bool go_on = process_one(fd, operand, &status);
        // The descriptor is closed before a stop returns, so no early return leaves it open.
        close(fd);
        if (!go_on) {
            return status;
        }
    }
    if (finish && finish() != 0) {
        failed = true;
    }
    // A failed drain returns 1 with its own message, whatever failed says.
    if (int err = out.drain()) {
        report_failure(program, "write", out.name(), err);
        return 1;
    }
    return failed ? 1 : 0;
}

} // namespace bytesmith
