// The output sink the translators write into.
//
// A translator asks for room for the most bytes its line can produce, writes
// through a plain pointer and commits what it wrote. Nothing here does I/O:
// the driver releases the bytes to standard output, and tests and fuzzers
// read them in-process. The storage grows with the largest request only and
// is never zero-filled, so untouched room costs no resident memory.
//
// Bytes are counted from the first ever written: a byte's stream position
// stays the same while the bytes before it are released. A byte whose value
// is not known yet (a name used before its line) keeps itself and every
// byte after it in the sink until it is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/out_of_memory.hpp"

namespace bytesmith {

class ByteSink {
  public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    ~ByteSink() { std::free(data_); }

    // Room for at least n more bytes; returns where the next byte goes,
    // never a null pointer, even for n == 0.
    unsigned char* reserve(std::size_t n) {
        if (capacity_ - size_ < n || data_ == nullptr) {
            grow(n);
        }
        return data_ + size_;
    }

    // Records that the bytes up to end (from the last reserve) are written.
    void commit(const unsigned char* end) { size_ = static_cast<std::size_t>(end - data_); }

    const unsigned char* data() const { return data_; }
    unsigned char* data() { return data_; }
    std::size_t size() const { return size_; }

    // Stream position of the first byte held, and of the next byte to be
    // written.
    std::uint64_t released() const { return released_; }
    std::uint64_t position() const { return released_ + size_; }

    // Bytes from stream position keep on stay when bytes are released;
    // no_keep lets every byte go.
    static constexpr std::uint64_t no_keep = UINT64_MAX;
    void keep_from(std::uint64_t keep) { keep_ = keep; }
    std::uint64_t kept_from() const { return keep_; }

    // The bytes at the front that may be released.
    std::size_t releasable() const {
        return keep_ - released_ < size_ ? static_cast<std::size_t>(keep_ - released_) : size_;
    }

    // Drops the first n releasable bytes: they have been written out.
    void release(std::size_t n) {
        if (n == size_) {
            size_ = 0;
        } else if (n > 0) {
            std::memmove(data_, data_ + n, size_ - n);
            size_ -= n;
        }
        released_ += n;
    }

    // Drops every byte written from sink index at on.
    void truncate(std::size_t at) { size_ = at; }

  private:
    void grow(std::size_t n) {
        std::size_t wanted = capacity_ ? capacity_ : 4096;
        while (wanted - size_ < n) {
            if (wanted > SIZE_MAX / 2) {
                out_of_memory();
            }
            wanted *= 2;
        }
        void* p = std::realloc(data_, wanted);
        if (p == nullptr) {
            out_of_memory();
        }
        data_ = static_cast<unsigned char*>(p);
        capacity_ = wanted;
    }

    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::uint64_t released_ = 0;
    std::uint64_t keep_ = no_keep;
};

} // namespace bytesmith
