#include "cli/output.hpp"

#include <cerrno>
#include <unistd.h>

namespace bytesmith {

FileFailure Output::open(const char* path) {
    FileFailure failure = file_.open(path);
    if (failure.step == FileStep::none) {
        fd_ = file_.fd();
    }
    name_ = path;
    return failure;
}

int Output::drain() {
    std::size_t n = sink_.releasable();
    if (fd_ < 0) {
        sink_.release(n);
        return 0;
    }
    const unsigned char* p = sink_.data();
    std::size_t left = n;
    while (left > 0) {
        ssize_t written = write(fd_, p, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO; // a write that makes no progress would loop forever
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    sink_.release(n);
    return 0;
}

} // namespace bytesmith
