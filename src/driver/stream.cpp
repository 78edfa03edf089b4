#include "driver/stream.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "cli/input.hpp"
#include "common/byte_scan.hpp"
#include "driver/line.hpp"
#include "numeric/numeric.hpp"
#include "text/text.hpp"

namespace bytesmith {
namespace {

// Input is read in blocks this large; a line longer than the buffer makes
// it grow, so memory follows the longest line and lines are never cut.
constexpr std::size_t block_size = std::size_t{256} * 1024;

// A growable input buffer with one spare byte beyond its capacity, so that
// a last line without a newline can still be terminated in place, and the
// padding the translators may read past a line's end.
class LineBuffer {
  public:
    LineBuffer() : data_(allocate(nullptr, block_size)), capacity_(block_size) {}
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { std::free(data_); }

    char* data() { return data_; }
    std::size_t capacity() const { return capacity_; }
    // Gives the bytes after the first filled ones a known value, so that
    // reads past the last line never see memory nothing was written to.
    void clear_after(std::size_t filled) { std::memset(data_ + filled, 0, 1 + line_padding); }
    void grow() {
        data_ = allocate(data_, 2 * capacity_);
        capacity_ *= 2;
    }

  private:
    static char* allocate(char* old, std::size_t size) {
        void* p = std::realloc(old, size + 1 + line_padding);
        if (p == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<char*>(p);
    }

    char* data_;
    std::size_t capacity_;
};

// Translates one line and reports a numeric line's errors. Returns the
// translator's outcome.
NumericOutcome translate_and_report(char* line, std::size_t len, std::uint64_t number,
                                    ByteSink& out, const Messages& messages) {
    NumericOutcome outcome = translate_line(line, len, out);
    switch (outcome.status) {
    case NumericStatus::done:
        break;
    case NumericStatus::translation_error:
        std::fprintf(messages.stream,
                     "%s: Error while translating number on line %" PRIu64
                     "\n.Line ignored from `%s'\n",
                     messages.program, number, outcome.where);
        break;
    case NumericStatus::invalid_input:
        std::fprintf(messages.stream, "%s: Invalid input on line %" PRIu64 "\n", messages.program,
                     number);
        break;
    }
    return outcome;
}

// Hands a translated line to the watcher, when there is one: the line's
// text runs from text for length characters, and its bytes are those the
// sink gained beyond before. Returns false when the watcher ends the run.
template <bool Watched>
bool show(LineWatcher* watcher, std::uint64_t number, const char* text, std::size_t length,
          const ByteSink& sink, std::size_t before, NumericOutcome outcome) {
    if constexpr (Watched) {
        return watcher->line(
            {number, text, length, sink.data() + before, sink.size() - before, outcome});
    }
    return true;
}

// Translates a line cut out of the buffer, reports its errors and shows
// it: done, stopped by the watcher, or invalid input. Kept out of the line
// loop, whose usual lines take the one-pass path.
template <bool Watched>
[[gnu::noinline]] StreamStatus translate_cut_line(char* line, std::size_t len, std::uint64_t number, Output& out,
                                const Messages& messages, LineWatcher* watcher) {
    std::size_t before = out.sink().size();
    NumericOutcome outcome = translate_and_report(line, len, number, out.sink(), messages);
    if (!show<Watched>(watcher, number, line, len, out.sink(), before, outcome)) {
        return StreamStatus::stopped;
    }
    return outcome.status == NumericStatus::invalid_input ? StreamStatus::invalid_input
                                                          : StreamStatus::done;
}

// The line loop, once plain and once with a watcher, so that a plain run
// spends nothing on watching.
template <bool Watched>
StreamResult translate_lines(int fd, Output& out, const Messages& messages,
                             LineWatcher* watcher) {
    LineBuffer buf;
    const bool live = !is_regular_file(fd);
    std::size_t filled = 0;  // bytes in the buffer
    std::size_t scanned = 0; // of these, known to hold no newline
    std::uint64_t number = 1;
    const NumericOutcome done{NumericStatus::done, nullptr};
    for (;;) {
        // Translate every complete line in the buffer. Text lines, and most
        // numeric ones, are translated in the one pass that also finds their
        // end; other numeric lines, and a line already scanned in part before
        // this read, are cut at their newline first. That way no character
        // is decoded twice however a long line arrives.
        char* data = buf.data();
        std::size_t begin = 0;
        for (;;) {
            if (scanned == begin && begin < filled) {
                std::size_t before = out.sink().size();
                TextLine text = translate_text_line(data + begin, data + filled, out.sink());
                // The sink takes eight bytes for each character the line
                // may have, so only the first block's worth is tried.
                if (text.status == TextLineStatus::numeric && filled - begin <= block_size) {
                    const char* next =
                        translate_numbers_in_place(text.next + 2, data + filled, out.sink());
                    if (next != nullptr) {
                        text = {TextLineStatus::done, next};
                    }
                }
                if (text.status == TextLineStatus::incomplete) {
                    scanned = filled;
                    break;
                }
                if (text.status == TextLineStatus::done) {
                    std::size_t next = static_cast<std::size_t>(text.next - data);
                    if (!show<Watched>(watcher, number, data + begin, next - 1 - begin,
                                       out.sink(), before, done)) {
                        return {StreamStatus::stopped, 0};
                    }
                    ++number;
                    begin = next;
                    scanned = begin;
                    if (int err = out.drain_if_full()) {
                        return {StreamStatus::write_error, err};
                    }
                    continue;
                }
            }
            char* nl = static_cast<char*>(std::memchr(data + scanned, '\n', filled - scanned));
            if (nl == nullptr) {
                scanned = filled;
                break;
            }
            std::size_t len = static_cast<std::size_t>(nl - (data + begin));
            StreamStatus status =
                translate_cut_line<Watched>(data + begin, len, number, out, messages, watcher);
            if (status != StreamStatus::done) {
                return {status, 0};
            }
            ++number;
            begin += len + 1;
            scanned = begin;
            if (int err = out.drain_if_full()) {
                return {StreamStatus::write_error, err};
            }
        }
        // Keep the unfinished line at the front and make room after it.
        std::memmove(data, data + begin, filled - begin);
        filled -= begin;
        scanned = filled;
        if (filled == buf.capacity()) {
            buf.grow();
        }
        // Before waiting on a pipe or terminal, let what is done go out, so
        // that a pipeline streams line by line.
        if (live) {
            if (int err = out.drain()) {
                return {StreamStatus::write_error, err};
            }
            if (Watched && !watcher->waiting()) {
                return {StreamStatus::stopped, 0};
            }
        }
        ssize_t n = read_some(fd, buf.data() + filled, buf.capacity() - filled);
        if (n < 0) {
            return {StreamStatus::read_error, errno};
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
        buf.clear_after(filled);
    }
    // A last line without a newline is translated like any other.
    if (filled > 0) {
        return {translate_cut_line<Watched>(buf.data(), filled, number, out, messages, watcher),
                0};
    }
    return {StreamStatus::done, 0};
}

} // namespace

StreamResult translate_stream(int fd, Output& out, const Messages& messages,
                              LineWatcher* watcher) {
    if (watcher != nullptr) {
        return translate_lines<true>(fd, out, messages, watcher);
    }
    return translate_lines<false>(fd, out, messages, nullptr);
}

} // namespace bytesmith
