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

namespace {

// Writes all n bytes at p to fd. Returns 0, or the errno of a failed write.
int write_all(int fd, const unsigned char* p, std::size_t n) {
    std::size_t left = n;
    while (left > 0) {
        ssize_t written = ::write(fd, p, left);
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
    return 0;
}

} // namespace

int Output::drain() {
    std::size_t n = sink_.releasable();
    if (fd_ >= 0) {
        if (int err = write_all(fd_, sink_.data(), n)) {
            return err;
        }
    }
    sink_.release(n);
    return 0;
}

int Output::write(std::span<const unsigned char> bytes) {
    if (int err = drain()) {
        return err;
    }
    return fd_ >= 0 ? write_all(fd_, bytes.data(), bytes.size()) : 0;
}

} // namespace bytesmith
