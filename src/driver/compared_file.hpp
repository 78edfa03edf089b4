// The file that a run's bytes are compared with, read only as far as the
// bytes made so far reach.
#pragma once

#include <cstddef>
#include <vector>

namespace bytesmith {

class ComparedFile {
  public:
    ComparedFile() = default;
    ComparedFile(const ComparedFile&) = delete;
    ComparedFile& operator=(const ComparedFile&) = delete;
    ~ComparedFile();

    // What messages call the file after its name.
    static constexpr const char* role = "the file to compare with";

    // Opens the file at path. Returns 0 or an errno.
    int open(const char* path);
    const char* name() const { return name_; }

    // Makes the file's next n bytes available, fewer where it ends.
    // Returns 0 or the errno of a failed read.
    int fetch(std::size_t n);
    // The bytes fetched and not yet passed over.
    const unsigned char* data() const { return buffer_.data() + start_; }
    std::size_t available() const { return end_ - start_; }
    // Passes over n of the available bytes.
    void advance(std::size_t n) { start_ += n; }

  private:
    int fd_ = -1;
    const char* name_ = nullptr;
    std::vector<unsigned char> buffer_;
    std::size_t start_ = 0; // the next byte of the file
    std::size_t end_ = 0;   // past the last byte read
    bool at_end_ = false;
};

} // namespace bytesmith
