#include "driver/stream.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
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

// Writes out what a long line has made so far: the output drained, for a
// description whose repeats and padding can be gigabytes.
class OutputDrain final : public SinkDrain {
  public:
    explicit OutputDrain(Output& out) : out_(out) {}
    bool drain(ByteSink& /*sink*/) override {
        error_ = out_.drain_if_full();
        return error_ == 0;
    }
    int error() const { return error_; }

  private:
    Output& out_;
    int error_ = 0;
};

// A line whose bytes wait for a value, kept until they are known.
struct HeldLine {
    std::uint64_t number;
    std::string text;
    std::uint64_t begin; // stream positions of its bytes
    std::uint64_t end;
    NumericStatus status;
    std::size_t where; // of the outcome, in text
    std::optional<Diagnosis> diagnosis;
};

// What the line loop works with for one input.
struct Input {
    Output& out;
    const Messages& messages;
    LineWatcher* watcher;
    Description* description;           // null when the additions are not read
    OutputDrain* drain;         // for the description, when the bytes may go while a line runs
    std::deque<HeldLine> held; // lines the watcher is yet to see
};

// Writes the messages about a line that did not go through: those of the
// format's translator first, as they always were, then its place.
void report(const Messages& messages, NumericOutcome outcome, const Diagnosis& d) {
    switch (outcome.status) {
    case NumericStatus::done:
    case NumericStatus::stopped:
        return;
    case NumericStatus::translation_error:
        std::fprintf(messages.stream,
                     "%s: Error while translating number on line %" PRIu64
                     "\n.Line ignored from `%s'\n",
                     messages.program, d.line, outcome.where);
        break;
    case NumericStatus::invalid_input:
        std::fprintf(messages.stream, "%s: Invalid input on line %" PRIu64 "\n", messages.program,
                     d.line);
        break;
    case NumericStatus::description_error:
        std::fprintf(messages.stream, "%s: %.*s on line %" PRIu64 "\n", messages.program,
                     static_cast<int>(d.text.size()), d.text.data(), d.line);
        break;
    }
    if (messages.places) {
        std::fprintf(messages.stream, "%s:%" PRIu64 ":%zu: %.*s\n", messages.input, d.line,
                     d.column, static_cast<int>(d.text.size()), d.text.data());
    }
}

// Translates one line and reports a numeric line's errors. Returns the
// translator's outcome, and its diagnosis in d when it has one.
NumericOutcome translate_and_report(char* line, std::size_t len, std::uint64_t number,
                                    Input& in, std::optional<Diagnosis>& d) {
    NumericOutcome outcome = translate_line(line, len, in.out.sink(), in.description, number);
    if (outcome.status != NumericStatus::done && outcome.status != NumericStatus::stopped) {
        d = diagnose(line, number, outcome, in.description);
        report(in.messages, outcome, *d);
    }
    return outcome;
}

// Shows the watcher the held lines whose bytes are known, or all of them
// when the translation stops. Returns false when the watcher ends the run.
bool show_held(Input& in, bool all) {
    ByteSink& sink = in.out.sink();
    std::uint64_t known = all ? ByteSink::no_keep : in.description->waiting_from();
    while (!in.held.empty() && in.held.front().end <= known) {
        HeldLine h = std::move(in.held.front());
        in.held.pop_front();
        const char* text = h.text.c_str();
        TranslatedLine line{h.number,
                            text,
                            h.text.size(),
                            sink.data() + (h.begin - sink.released()),
                            static_cast<std::size_t>(h.end - h.begin),
                            {h.status, h.status == NumericStatus::done ? nullptr : text + h.where},
                            h.diagnosis ? &*h.diagnosis : nullptr};
        if (!in.watcher->line(line)) {
            return false;
        }
    }
    return true;
}

// Hands a translated line to the watcher, when there is one: the line's
// text runs from text for length characters, and its bytes are those the
// sink gained from stream position begin on. A line whose bytes wait for a
// value, and the lines after it, wait until it is known. Returns false
// when the watcher ends the run.
template <bool Watched>
bool show(Input& in, std::uint64_t number, const char* text, std::size_t length,
          std::uint64_t begin, NumericOutcome outcome, const std::optional<Diagnosis>& d) {
    if constexpr (Watched) {
        ByteSink& sink = in.out.sink();
        if (in.description == nullptr || (in.held.empty() && in.description->waiting_from() >= sink.position())) {
            return in.watcher->line({number, text, length, sink.data() + (begin - sink.released()),
                                     static_cast<std::size_t>(sink.position() - begin), outcome,
                                     d ? &*d : nullptr});
        }
        auto where = static_cast<std::size_t>(outcome.where != nullptr ? outcome.where - text : 0);
        in.held.push_back({number, std::string(text, length), begin, sink.position(),
                           outcome.status, where, d});
        if (d && d->line != number) {
            // A held value of an earlier line failed: the problem is shown
            // under that line.
            in.held.back().diagnosis.reset();
            for (HeldLine& h : in.held) {
                if (h.number == d->line) {
                    h.diagnosis = d;
                }
            }
        }
        bool stops = outcome.status != NumericStatus::done &&
                     outcome.status != NumericStatus::translation_error;
        return show_held(in, stops);
    }
    return true;
}

// Before bytes are released: the description folds what goes and keeps
// what must stay, and the lines the watcher is yet to see keep their bytes.
void settle(Input& in) {
    in.description->settle();
    if (!in.held.empty()) {
        ByteSink& sink = in.out.sink();
        sink.keep_from(std::min(sink.kept_from(), in.held.front().begin));
    }
}

// Writes out what the sink may release, now that enough is pending.
[[gnu::noinline]] int drain_full(Output& out, Input& in) {
    if (in.description != nullptr) {
        settle(in);
    }
    return out.drain_if_full();
}

// The same after every line, where the usual case costs one comparison.
inline int drain_if_full(Output& out, Input& in) {
    return out.full() ? drain_full(out, in) : 0;
}

int drain(Input& in) {
    if (in.description != nullptr) {
        settle(in);
    }
    return in.out.drain();
}

// Translates a line cut out of the buffer, reports its errors and shows
// it: done, stopped by the watcher, or invalid input. Kept out of the line
// loop, whose usual lines take the one-pass path.
template <bool Watched>
[[gnu::noinline]] StreamStatus translate_cut_line(char* line, std::size_t len, std::uint64_t number,
                                                  Input& in) {
    std::uint64_t begin = in.out.sink().position();
    std::optional<Diagnosis> d;
    NumericOutcome outcome = translate_and_report(line, len, number, in, d);
    if (outcome.status == NumericStatus::stopped) {
        return StreamStatus::write_error;
    }
    if (!show<Watched>(in, number, line, len, begin, outcome, d)) {
        return StreamStatus::stopped;
    }
    if (outcome.status == NumericStatus::done || outcome.status == NumericStatus::translation_error) {
        return StreamStatus::done;
    }
    return StreamStatus::invalid_input;
}

// The end of the input: every value must be known now. Shows the lines
// that waited and the names.
template <bool Watched>
[[gnu::noinline]] StreamStatus finish_input(Input& in) {
    if (in.description == nullptr) {
        return StreamStatus::done;
    }
    bool known = in.description->finish();
    std::optional<Diagnosis> d;
    if (!known) {
        const DescriptionProblem& problem = in.description->problem();
        d = Diagnosis{problem.place.line, problem.place.column, problem.text};
        report(in.messages, {NumericStatus::description_error, nullptr}, *d);
    }
    if constexpr (Watched) {
        for (HeldLine& h : in.held) {
            if (d && h.number == d->line) {
                h.diagnosis = d;
                h.status = NumericStatus::description_error;
            }
        }
        if (!show_held(in, true)) {
            return StreamStatus::stopped;
        }
        if (known) {
            in.watcher->end_input(in.description->names());
        }
    }
    if (!known) {
        return StreamStatus::invalid_input;
    }
    in.description->settle();
    return StreamStatus::done;
}

// The line loop, once plain and once with a watcher, so that a plain run
// spends nothing on watching.
template <bool Watched>
StreamResult translate_lines(int fd, Input& in) {
    LineBuffer buf;
    Output& out = in.out;
    const bool live = !is_regular_file(fd);
    std::size_t filled = 0;  // bytes in the buffer
    std::size_t scanned = 0; // of these, known to hold no newline
    std::uint64_t number = 1;
    const NumericOutcome done{NumericStatus::done, nullptr};
    const std::optional<Diagnosis> none;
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
                std::uint64_t before = out.sink().position();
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
                    if (!show<Watched>(in, number, data + begin, next - 1 - begin, before, done,
                                       none)) {
                        return {StreamStatus::stopped, 0};
                    }
                    ++number;
                    begin = next;
                    scanned = begin;
                    if (int err = drain_if_full(out, in)) {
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
            StreamStatus status = translate_cut_line<Watched>(data + begin, len, number, in);
            if (status != StreamStatus::done) {
                return {status, in.drain != nullptr ? in.drain->error() : 0};
            }
            ++number;
            begin += len + 1;
            scanned = begin;
            if (int err = drain_if_full(out, in)) {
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
            if (int err = drain(in)) {
                return {StreamStatus::write_error, err};
            }
            if (Watched && !in.watcher->waiting()) {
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
        StreamStatus status = translate_cut_line<Watched>(buf.data(), filled, number, in);
        if (status != StreamStatus::done) {
            return {status, in.drain != nullptr ? in.drain->error() : 0};
        }
    }
    return {finish_input<Watched>(in), 0};
}

} // namespace

StreamResult translate_stream(int fd, Output& out, const Messages& messages,
                              LineWatcher* watcher, bool additions) {
    std::optional<Description> description;
    OutputDrain drain(out);
    Input in{out, messages, watcher, nullptr, nullptr, {}};
    if (additions) {
        description.emplace(out.sink());
        in.description = &*description;
        // A watcher sees a line's bytes when the line is done: they stay
        // in the sink until then.
        if (watcher == nullptr) {
            description->set_drain(&drain);
            in.drain = &drain;
        }
    }
    StreamResult result = watcher != nullptr ? translate_lines<true>(fd, in)
                                             : translate_lines<false>(fd, in);
    if (description) {
        // What goes out after this is what was known; after a description
        // that ended well, whatever comes next.
        settle(in);
        if (result.status == StreamStatus::done) {
            out.sink().keep_from(ByteSink::no_keep);
        }
    }
    return result;
}

} // namespace bytesmith
