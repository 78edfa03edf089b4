#include "bytesmith/bytesmith.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "common/out_of_memory.hpp"
#include "description/description.hpp"
#include "library/diagnosis.hpp"
#include "library/line.hpp"
#include "numeric/numeric.hpp"
#include "text/text.hpp"

namespace bytesmith {
namespace {

// Input is taken in blocks this large; a line longer than the buffer makes
// it grow, so memory follows the longest line and lines are never cut.
constexpr std::size_t block_size = std::size_t{256} * 1024;

// The receiver is handed bytes once this many are known, which makes a
// write worth its cost.
constexpr std::size_t chunk_size = std::size_t{128} * 1024;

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
            out_of_memory();
        }
        return static_cast<char*>(p);
    }

    char* data_;
    std::size_t capacity_;
};

// A line whose bytes wait for a value, kept until they are known.
struct HeldLine {
    std::uint64_t number;
    std::string text;
    std::uint64_t begin; // stream positions of its bytes
    std::uint64_t end;
    std::optional<Diagnostic> diagnostic;
};

} // namespace

// Hidden: only the Translator itself is the library's interface.
struct [[gnu::visibility("hidden")]] Translator::Impl final : SinkDrain {
    Impl(const Options& o, Receiver& r) : options(o), receiver(r), watched(r.wants_lines()) {
        if (!options.strict) {
            description.emplace(sink);
            // Lines shown to the receiver keep their bytes until shown.
            if (!watched) {
                description->set_drain(this);
            }
        }
    }

    // Hands the receiver the bytes that may be released. Returns false when
    // it stops the translation.
    bool hand_over() {
        std::size_t n = sink.releasable();
        if (n == 0) {
            return true;
        }
        if (!receiver.bytes({sink.data(), n})) {
            state = State::stopped;
            return false;
        }
        sink.release(n);
        return true;
    }

    // A long line's bytes, while it runs.
    bool drain(ByteSink& /*sink*/) override {
        return sink.releasable() < chunk_size || hand_over();
    }

    // Before bytes are released: the description folds what goes and keeps
    // what must stay, and the lines the receiver is yet to see keep theirs.
    void settle() {
        if (description) {
            description->settle();
        }
        if (!held.empty()) {
            sink.keep_from(std::min(sink.kept_from(), held.front().begin));
        }
    }

    // Once enough bytes are pending, after every line: the usual case
    // costs one comparison.
    [[gnu::noinline]] bool hand_over_full() {
        settle();
        return sink.releasable() < chunk_size || hand_over();
    }
    bool hand_over_if_full() { return sink.size() < chunk_size || hand_over_full(); }

    // Reports a line that did not go through, and keeps what is said of it
    // for the line's showing.
    void report(const Diagnostic& d) { receiver.diagnostic(d); }

    // Shows d under the held line it is about.
    void attach(const Diagnostic& d) {
        for (HeldLine& h : held) {
            if (h.number == d.line) {
                h.diagnostic = d;
            }
        }
    }
    bool show_held(bool all);
    template <bool Watched>
    bool show(std::uint64_t number, const char* text, std::size_t length, std::uint64_t begin,
              bool stops, std::optional<Diagnostic>& d);
    template <bool Watched>
    [[gnu::noinline]] bool cut_line(char* line, std::size_t len, std::uint64_t number);
    template <bool Watched> void lines();
    template <bool Watched> [[gnu::noinline]] void end();
    State stop();

    Options options;
    Receiver& receiver;
    const bool watched;
    State state = State::going;
    ByteSink sink;
    LineBuffer buf;
    std::size_t filled = 0;  // bytes in the buffer
    std::size_t scanned = 0; // of these, known to hold no newline
    std::uint64_t number = 1;
    std::optional<Description> description; // none under --strict
    std::deque<HeldLine> held;              // lines the receiver is yet to see
};

// Shows the receiver the held lines whose bytes are known, or all of them
// when the translation stops. Returns false when the receiver stops it.
bool Translator::Impl::show_held(bool all) {
    std::uint64_t known = all ? ByteSink::no_keep : description->waiting_from();
    while (!held.empty() && held.front().end <= known) {
        HeldLine h = std::move(held.front());
        held.pop_front();
        LineSpan span{h.number, h.begin, h.end - h.begin};
        std::span<const unsigned char> bytes{sink.data() + (h.begin - sink.released()),
                                             static_cast<std::size_t>(span.size)};
        if (!receiver.line(h.text, span, bytes, h.diagnostic ? &*h.diagnostic : nullptr)) {
            state = State::stopped;
            return false;
        }
    }
    return true;
}

// Shows a translated line to the receiver, when it wants lines: the line's
// text runs from text for length characters, and its bytes are those the
// sink gained from stream position begin on. A line whose bytes wait for a
// value, and the lines after it, wait until it is known; all are shown
// when the line stops the translation. Returns false when the receiver
// stops it.
template <bool Watched>
bool Translator::Impl::show(std::uint64_t number, const char* text, std::size_t length,
                            std::uint64_t begin, bool stops, std::optional<Diagnostic>& d) {
    if constexpr (Watched) {
        std::uint64_t end = sink.position();
        if (!description || (held.empty() && description->waiting_from() >= end)) {
            LineSpan span{number, begin, end - begin};
            std::span<const unsigned char> bytes{sink.data() + (begin - sink.released()),
                                                 static_cast<std::size_t>(span.size)};
            if (!receiver.line({text, length}, span, bytes, d ? &*d : nullptr)) {
                state = State::stopped;
                return false;
            }
            return true;
        }
        held.push_back({number, std::string(text, length), begin, end, d});
        if (d && d->line != number) {
            // A held value of an earlier line failed: the diagnostic is
            // shown under that line.
            held.back().diagnostic.reset();
            attach(*d);
        }
        return show_held(stops);
    }
    return true;
}

// Translates a line cut out of the buffer, reports its errors and shows
// it. Returns false when the translation stops. Kept out of the line loop,
// whose usual lines take the one-pass path.
template <bool Watched>
bool Translator::Impl::cut_line(char* line, std::size_t len, std::uint64_t number) {
    std::uint64_t begin = sink.position();
    NumericOutcome outcome =
        translate_line(line, len, sink, description ? &*description : nullptr, number);
    if (outcome.status == NumericStatus::stopped) {
        state = State::stopped; // the receiver stopped it while the line ran
        return false;
    }
    std::optional<Diagnostic> d;
    if (outcome.status != NumericStatus::done) {
        d = diagnose(options.name, line, number, outcome, description ? &*description : nullptr);
        report(*d);
    }
    bool stops =
        outcome.status != NumericStatus::done && outcome.status != NumericStatus::translation_error;
    if (!show<Watched>(number, line, len, begin, stops, d)) {
        return false;
    }
    if (stops) {
        stop();
        return false;
    }
    return true;
}

// The translation stops at a line that does not go through: what is known
// goes to the receiver.
Translator::State Translator::Impl::stop() {
    if (state == State::going) {
        state = State::stopped;
        settle();
        hand_over();
    }
    return state;
}

// Translates every complete line in the buffer. Text lines, and most
// numeric ones, are translated in the one pass that also finds their end;
// other numeric lines, and a line already scanned in part before more came,
// are cut at their newline first. That way no character is decoded twice
// however a long line arrives. Then the unfinished line is moved to the
// front of the buffer.
template <bool Watched> void Translator::Impl::lines() {
    char* data = buf.data();
    std::size_t begin = 0;
    std::optional<Diagnostic> none;
    for (;;) {
        if (scanned == begin && begin < filled) {
            std::uint64_t before = sink.position();
            TextLine text = translate_text_line(data + begin, data + filled, sink);
            // The sink takes eight bytes for each character the line may
            // have, so only the first block's worth is tried.
            if (text.status == TextLineStatus::numeric && filled - begin <= block_size) {
                const char* next = translate_numbers_in_place(text.next + 2, data + filled, sink);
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
                if (!show<Watched>(number, data + begin, next - 1 - begin, before, false, none)) {
                    return;
                }
                ++number;
                begin = next;
                scanned = begin;
                if (!hand_over_if_full()) {
                    return;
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
        if (!cut_line<Watched>(data + begin, len, number)) {
            return;
        }
        ++number;
        begin += len + 1;
        scanned = begin;
        if (!hand_over_if_full()) {
            return;
        }
    }
    // Keep the unfinished line at the front and make room after it.
    std::memmove(data, data + begin, filled - begin);
    filled -= begin;
    scanned = filled;
    if (filled == buf.capacity()) {
        buf.grow();
    }
}

// The end of the description: its last line, every value known now, the
// lines that waited shown, and the names.
template <bool Watched> void Translator::Impl::end() {
    // A last line without a newline is translated like any other.
    if (filled > 0 && !cut_line<Watched>(buf.data(), filled, number)) {
        return;
    }
    filled = 0;
    if (description && !description->finish()) {
        Diagnostic d = diagnose(options.name, nullptr, number,
                                {NumericStatus::description_error, nullptr}, &*description);
        report(d);
        attach(d);
        if (Watched) {
            show_held(true);
        }
        stop();
        return;
    }
    if (Watched && !show_held(true)) {
        return;
    }
    receiver.names(description ? description->names() : std::vector<Name>());
    settle();
    sink.keep_from(ByteSink::no_keep);
    if (hand_over()) {
        state = State::finished;
    }
}

Translator::Translator(const Options& options, Receiver& receiver)
    : impl_(std::make_unique<Impl>(options, receiver)) {}

Translator::~Translator() = default;

std::span<char> Translator::room() {
    return {impl_->buf.data() + impl_->filled, impl_->buf.capacity() - impl_->filled};
}

Translator::State Translator::filled(std::size_t n) {
    Impl& t = *impl_;
    if (t.state != State::going) {
        return t.state;
    }
    t.filled += n;
    t.buf.clear_after(t.filled);
    if (t.watched) {
        t.lines<true>();
    } else {
        t.lines<false>();
    }
    return t.state;
}

Translator::State Translator::feed(std::string_view piece) {
    while (!piece.empty() && impl_->state == State::going) {
        std::span<char> space = room();
        std::size_t n = std::min(space.size(), piece.size());
        std::memcpy(space.data(), piece.data(), n);
        piece.remove_prefix(n);
        filled(n);
    }
    return impl_->state;
}

Translator::State Translator::flush() {
    Impl& t = *impl_;
    if (t.state == State::going) {
        t.settle();
        t.hand_over();
    }
    return t.state;
}

Translator::State Translator::finish() {
    Impl& t = *impl_;
    if (t.state == State::going) {
        if (t.watched) {
            t.end<true>();
        } else {
            t.end<false>();
        }
    }
    return t.state;
}

} // namespace bytesmith
