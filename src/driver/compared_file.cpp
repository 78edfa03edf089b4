#include "driver/compared_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "cli/input.hpp"

namespace bytesmith {
namespace {

// The file is read in blocks at least this large.
constexpr std::size_t read_size = std::size_t{256} * 1024;

} // namespace

ComparedFile::~ComparedFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int ComparedFile::open(const char* path) {
    name_ = path;
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

int ComparedFile::fetch(std::size_t n) {
    if (available() >= n || at_end_) {
        return 0;
    }
    // Keep what is still ahead at the front, and room for a block after n.
    if (start_ > 0) {
        std::memmove(buffer_.data(), data(), available());
    }
    end_ -= start_;
    start_ = 0;
    buffer_.resize(std::max(buffer_.size(), n + read_size));
    while (end_ < n) {
        ssize_t got = read_some(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            at_end_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return 0;
}

} // namespace bytesmith
