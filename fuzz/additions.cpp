// A description read with the additions to the format, in-process: each
// line through translate_line with the description's state, as the driver
// hands it over, until a line stops the translation; then the end of the
// description.
//
// Checked: no fault; the same input twice gives the same bytes and
// outcomes; an input that the format without its additions translates to
// the end gives the same bytes and outcomes with them; an error points
// into its line, or names an earlier one; a description that ends well
// holds no byte back. Runs that would write more than a few megabytes
// (a repeat of a billion) are cut short and not judged. The same input
// through the library's translator with a receiver, which sees a line that
// waits for a later name only once its bytes are known, sees every line in
// order and the same bytes, also in pieces.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "bytesmith/bytesmith.hpp"
#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "description/description.hpp"
#include "library/line.hpp"
#include "numeric/numeric.hpp"

namespace {

constexpr std::size_t output_budget = std::size_t{4} << 20;

struct TooLong {};

// Writes out what the sink may release, counting it, and gives up past the
// budget.
class CountingDrain final : public bytesmith::SinkDrain {
  public:
    bool drain(bytesmith::ByteSink& sink) override {
        std::size_t n = sink.releasable();
        bytes_.insert(bytes_.end(), sink.data(), sink.data() + n);
        sink.release(n);
        if (bytes_.size() + sink.size() > output_budget) {
            throw TooLong{};
        }
        return true;
    }
    std::vector<unsigned char>& bytes() { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
};

struct Run {
    std::vector<unsigned char> bytes;
    std::vector<bytesmith::NumericStatus> outcomes; // of each line translated
    bool ended_well = false;                       // the description's end found every value
    bool operator==(const Run&) const = default;
};

Run translate(const std::uint8_t* data, std::size_t size, bool additions) {
    std::vector<char> buf(data, data + size);
    buf.resize(size + 1 + bytesmith::line_padding);
    char* const input = buf.data();
    bytesmith::ByteSink sink;
    bytesmith::Description description(sink);
    CountingDrain drain;
    description.set_drain(&drain);
    Run run;
    bool stopped = false;
    std::uint64_t number = 1;
    for (std::size_t begin = 0; begin < size && !stopped; ++number) {
        char* line = input + begin;
        const void* nl = std::memchr(line, '\n', size - begin);
        std::size_t len =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - line) : size - begin;
        bytesmith::NumericOutcome outcome = bytesmith::translate_line(
            line, len, sink, additions ? &description : nullptr, number);
        run.outcomes.push_back(outcome.status);
        switch (outcome.status) {
        case bytesmith::NumericStatus::done:
            break;
        case bytesmith::NumericStatus::translation_error:
        case bytesmith::NumericStatus::invalid_input:
            if (outcome.where < line || outcome.where > line + len) {
                std::abort(); // an error points into its line
            }
            stopped = outcome.status == bytesmith::NumericStatus::invalid_input;
            break;
        case bytesmith::NumericStatus::description_error:
            if (description.problem().place.line > number ||
                description.problem().place.line == 0) {
                std::abort(); // a problem is about this line or an earlier one
            }
            stopped = true;
            break;
        case bytesmith::NumericStatus::stopped:
            std::abort(); // the drain never fails here
        }
        if (sink.size() > output_budget) {
            throw TooLong{};
        }
        begin += len + 1;
    }
    if (additions && !stopped) {
        run.ended_well = description.finish();
        if (run.ended_well && description.waiting_from() != bytesmith::ByteSink::no_keep) {
            std::abort(); // every value is known: nothing may be held
        }
    }
    description.settle();
    drain.drain(sink);
    run.bytes = std::move(drain.bytes());
    if (!additions) {
        run.ended_well = !stopped;
    }
    return run;
}

// Keeps the lines the translator shows and their bytes.
class Watcher final : public bytesmith::Receiver {
  public:
    bool line(std::string_view /*text*/, const bytesmith::LineSpan& span,
              std::span<const unsigned char> line_bytes,
              const bytesmith::Diagnostic* /*diagnostic*/) override {
        if (span.line != numbers.size() + 1 || span.offset != bytes.size()) {
            std::abort(); // the lines are shown in order, each once, with their offsets
        }
        numbers.push_back(span.line);
        bytes.insert(bytes.end(), line_bytes.begin(), line_bytes.end());
        return true;
    }
    bool wants_lines() const override { return true; }

    std::vector<std::uint64_t> numbers;
    std::vector<unsigned char> bytes;
};

// The input through the library's translator, in two pieces cut where its
// first byte says.
void check_stream(const std::uint8_t* data, std::size_t size, const Run& run) {
    Watcher watcher;
    bytesmith::Translator translator({false, "fuzz"}, watcher);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    translator.feed(input.substr(0, cut));
    translator.feed(input.substr(cut));
    bool ended_well = translator.finish() == bytesmith::Translator::State::finished;
    if (ended_well != run.ended_well) {
        std::abort(); // the translator and the lines one by one disagree on the end
    }
    if (watcher.numbers.size() != run.outcomes.size() ||
        (run.ended_well && watcher.bytes != run.bytes)) {
        std::abort(); // a line was lost, or its bytes differ
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Run with = translate(data, size, true);
        if (with != translate(data, size, true)) {
            std::abort(); // the same input gave different bytes or outcomes
        }
        Run without = translate(data, size, false);
        if (without.ended_well && with != without) {
            std::abort(); // the additions changed a description that needs none
        }
        check_stream(data, size, with);
    } catch (const TooLong&) {
        // A repeat or padding that writes too much for a fuzzer to wait on.
    }
    return 0;
}
