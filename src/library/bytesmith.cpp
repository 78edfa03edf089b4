// The library's calls that work on whole descriptions in memory, each a
// Translator with a receiver that keeps what the call gives back.

#include "bytesmith/bytesmith.hpp"

#include <string>

#include "common/byte_sink.hpp"
#include "dump/dump.hpp"
#include "library/difference.hpp"
#include "library/listing.hpp"

#ifndef BYTESMITH_VERSION
#error "BYTESMITH_VERSION names the library's version"
#endif

namespace bytesmith {

// The build must define BYTESMITH_VERSION; the #error above stops compilation without it.
const char* version() {
    return BYTESMITH_VERSION;
}

std::string Diagnostic::place() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::string Diagnostic::report(std::string_view program, bool strict) const {
    std::string text(program);
    std::string on_line = " on line " + std::to_string(line) + "\n";
    switch (kind) {
    case DiagnosticKind::translation_error:
        text += ": Error while translating number" + on_line + ".Line ignored from `" + ignored +
                "'\n";
        break;
    case DiagnosticKind::invalid_input:
        text += ": Invalid input" + on_line;
        break;
    case DiagnosticKind::description_error:
        text += ": " + message + on_line;
        break;
    }
    // Strict reports leave out the FILE:LINE:COLUMN line; otherwise it follows, ended by its own
    // newline.
    if (!strict) {
        text += place() + "\n";
    }
    return text;
}

// What a receiver does unless told otherwise: takes the bytes and asks for
// nothing else.
Receiver::~Receiver() = default;
bool Receiver::bytes(std::span<const unsigned char> /*bytes*/) {
    return true;
}
void Receiver::diagnostic(const Diagnostic& /*diagnostic*/) {}
bool Receiver::line(std::string_view /*text*/, const LineSpan& /*span*/,
                    std::span<const unsigned char> /*bytes*/, const Diagnostic* /*diagnostic*/) {
    return true;
}
// Each receiver below that overrides line also returns true here.
bool Receiver::wants_lines() const {
    return false;
}
void Receiver::names(const std::vector<Name>& /*names*/) {}

namespace {

// Runs a whole description through a translator.
void run(std::string_view description, const Options& options, Receiver& receiver) {
    // The whole description goes to feed in one call. finish is called only when feed returns
    // State::going; otherwise the translation has already ended.
    Translator translator(options, receiver);
    if (translator.feed(description) == Translator::State::going) {
        translator.finish();
    }
}

// Keeps everything: the bytes, the line map, the names and diagnostics.
class Keeper final : public Receiver {
  public:
    // Keeper writes into the Translation it refers to, so that object must outlive it, as it does
    // in translate.
    explicit Keeper(Translation& t) : t_(t) {}
    // Bytes are appended in the order they arrive, so t_.bytes ends as the whole output.
    bool bytes(std::span<const unsigned char> bytes) override {
        t_.bytes.insert(t_.bytes.end(), bytes.begin(), bytes.end());
        return true;
    }
    void diagnostic(const Diagnostic& diagnostic) override { t_.diagnostics.push_back(diagnostic); }
    bool line(std::string_view /*text*/, const LineSpan& span,
              std::span<const unsigned char> /*bytes*/, const Diagnostic* /*diagnostic*/) override {
        // Only each line's span is kept; its text and bytes are not stored.
        t_.lines.push_back(span);
        return true;
    }
    bool wants_lines() const override { return true; }
    // The names replace any kept before.
    void names(const std::vector<Name>& names) override { t_.names = names; }

  private:
    Translation& t_;
};

// Lists every line, and the names at the end.
class Lister final : public Receiver {
  public:
    // offset_ starts at the first offset and grows by each line's byte count, so each line is
    // labelled with the offset of its first byte. With 16, lines of 3 and 5 bytes are listed at 16
    // and 19.
    explicit Lister(std::uint64_t offset) : offset_(offset) {}
    bool line(std::string_view text, const LineSpan& span, std::span<const unsigned char> bytes,
              const Diagnostic* diagnostic) override {
        list_line({span.line, text, bytes.data(), bytes.size(), diagnostic}, offset_, nullptr,
                  out_);
        offset_ += bytes.size();
        return true;
    }
    bool wants_lines() const override { return true; }
    void names(const std::vector<Name>& names) override { list_names(names, out_); }
    std::string text() const {
        return {reinterpret_cast<const char*>(out_.data()), out_.size()};
    }

  private:
    std::uint64_t offset_;
    ByteSink out_;
};

// Compares each line's bytes with the expected ones at its offsets, up to
// the first difference.
class Comparer final : public Receiver {
  public:
    Comparer(std::string_view description, std::span<const unsigned char> expected,
             std::string_view expected_name)
        : description_(description), expected_(expected), expected_name_(expected_name) {}
    // theirs is what expected holds from this line's offset, and is empty once offset_ reaches its
    // end. Returning false on a difference ends the run, so difference_ stays the first one. For
    // example, with 10 expected bytes, offset_ 8 and a 4-byte line, theirs has 2 bytes.
    bool line(std::string_view /*text*/, const LineSpan& span,
              std::span<const unsigned char> bytes, const Diagnostic* /*diagnostic*/) override {
        last_line_ = span.line;
        std::span<const unsigned char> theirs =
            offset_ < expected_.size() ? expected_.subspan(static_cast<std::size_t>(offset_))
                                       : std::span<const unsigned char>();
        difference_ =
            line_difference(description_, span.line, offset_, bytes, theirs, expected_name_);
        offset_ += bytes.size();
        return difference_.kind == Difference::Kind::none;
    }
    bool wants_lines() const override { return true; }
    void diagnostic(const Diagnostic& diagnostic) override {
        // stopped_ follows the latest diagnostic, so a later one that does not stop clears it.
        stopped_ = diagnostic.stops();
        diagnostics_.push_back(diagnostic);
    }

    // After the translation: the difference, if any, with the diagnostics.
    Difference result() const {
        // A stopping diagnostic outranks any difference and gives not_translated. If every line
        // agreed but expected goes on past offset_, expected_goes_on reports it, with no line when
        // none was seen. The diagnostics are attached in every case.
        Difference d = difference_;
        if (stopped_) {
            d = Difference();
            d.kind = Difference::Kind::not_translated;
        } else if (d.kind == Difference::Kind::none && offset_ < expected_.size()) {
            d = expected_goes_on(description_, last_line_, offset_, expected_name_);
        }
        d.diagnostics = diagnostics_;
        return d;
    }

  private:
    std::string_view description_;
    std::span<const unsigned char> expected_;
    std::string_view expected_name_;
    std::uint64_t offset_ = 0;
    std::optional<std::uint64_t> last_line_;
    Difference difference_;
    bool stopped_ = false;
    std::vector<Diagnostic> diagnostics_;
};

} // namespace

Translation translate(std::string_view description, const Options& options) {
    Translation t;
    Keeper keeper(t);
    run(description, options, keeper);
    return t;
}

std::string listing(std::string_view description, const Options& options,
                    std::uint64_t first_offset) {
    // The listing's first line is labelled with first_offset.
    Lister lister(first_offset);
    run(description, options, lister);
    return lister.text();
}

Difference compare(std::string_view description, std::span<const unsigned char> expected,
                   std::string_view expected_name, const Options& options) {
    // options.name names the description at the start of each difference message.
    Comparer comparer(options.name, expected, expected_name);
    run(description, options, comparer);
    return comparer.result();
}

std::string dump(std::span<const unsigned char> bytes, bool lines) {
    ByteSink out;
    // The line form is given at_end true, so a last line with no newline is written too; the byte
    // form labels offsets from 0.
    if (lines) {
        dump_lines(bytes.data(), bytes.size(), true, out);
    } else {
        dump_bytes(bytes.data(), bytes.size(), 0, out);
    }
    return {reinterpret_cast<const char*>(out.data()), out.size()};
}

} // namespace bytesmith
