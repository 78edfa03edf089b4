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
// through the program's line loop with a watcher, which sees a line that
// waits for a later name only once its bytes are known, sees every line in
// order and the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_scan.hpp"
#include "common/byte_sink.hpp"
#include "description/description.hpp"
#include "cli/output.hpp"
#include "driver/line.hpp"
#include "driver/stream.hpp"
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

// Keeps the lines the loop shows and their bytes.
class Watcher final : public bytesmith::LineWatcher {
  public:
    bool line(const bytesmith::TranslatedLine& line) override {
        if (line.number != numbers.size() + 1) {
            std::abort(); // the lines are shown in order, each once
        }
        numbers.push_back(line.number);
        bytes.insert(bytes.end(), line.bytes, line.bytes + line.count);
        return true;
    }
    bool waiting() override { return true; }

    std::vector<std::uint64_t> numbers;
    std::vector<unsigned char> bytes;
};

void check_stream(const std::uint8_t* data, std::size_t size, const Run& run) {
    std::FILE* input = std::tmpfile();
    std::FILE* messages = std::fopen("/dev/null", "w");
    if (input == nullptr || messages == nullptr ||
        (size > 0 && std::fwrite(data, 1, size, input) != size) || std::fflush(input) != 0) {
        std::abort();
    }
    std::rewind(input);
    bytesmith::Output out;
    out.discard();
    Watcher watcher;
    bytesmith::Messages to{"fuzz", messages, "fuzz", true};
    bytesmith::StreamResult result =
        bytesmith::translate_stream(fileno(input), out, to, &watcher, true);
    std::fclose(input);
    std::fclose(messages);
    if ((result.status == bytesmith::StreamStatus::done) != run.ended_well) {
        std::abort(); // the loop and the lines one by one disagree on the end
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
