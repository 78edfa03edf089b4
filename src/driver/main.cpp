// bytesmith: turns a line-oriented text description of bytes into the bytes.
//
// Standard input is translated, or each file operand in turn. A file that
// cannot be opened or read is reported and skipped, and the exit status is
// then 1 at the end; invalid input in a numeric line or a failed write ends
// the process at once with status 1. With --listing standard output gets a
// listing of the lines beside their bytes instead; with --compare the bytes
// are compared with a file instead of written.

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <span>

#include "bytesmith/bytesmith.hpp"
#include "cli/command.hpp"
#include "cli/input.hpp"
#include "cli/messages.hpp"
#include "driver/compared_file.hpp"
#include "driver/review.hpp"

namespace {

const char* program = "bytesmith";

constexpr bytesmith::Option listing_option{
    bytesmith::OptionName::listing, 0, "listing", nullptr,
    "show each line beside its offset and bytes, not the bytes"};
constexpr bytesmith::Option compare_option{
    bytesmith::OptionName::compare, 0, "compare", "FILE",
    "compare the bytes with FILE instead of writing them"};

constexpr bytesmith::Option strict_option{
    bytesmith::OptionName::strict, 0, "strict", nullptr,
    "read the format without its additions"};

constexpr bytesmith::Option options[] = {bytesmith::output_option, listing_option,
                                         compare_option,           strict_option,
                                         bytesmith::help_option,   bytesmith::version_option};

constexpr bytesmith::Program about{
    "bytesmith",
    "Write the bytes that the lines of each FILE, or of standard input, describe.\n",
    options,
    "A line is a label up to its last TAB, then text with ^ and \\ escapes, or\n"
    "numbers after \\#. There > and < set the byte order, ITEM*COUNT repeats,\n"
    "@OFFSET and %ALIGN pad, name: marks an offset, a name, $, (EXPRESSION) or\n"
    "crc32, adler32 or inet(FROM, TO) is a value, and ; starts a comment; without\n"
    "--strict a message about a line is followed by its FILE:LINE:COLUMN. With\n"
    "--listing or --compare, the bytes go only to the -o FILE, if one is given;\n"
    "--compare reports the first difference and makes the exit status 1. The\n"
    "format is described in bytesmith(5): man 5 bytesmith\n",
};

using bytesmith::Diagnostic;
using bytesmith::InputResult;
using bytesmith::InputStatus;
using bytesmith::Translator;

// What the program does with what a description makes: its bytes go to the
// output, its diagnostics to standard error, its lines and names to the
// review, when there is one.
class Program final : public bytesmith::Receiver {
  public:
    Program(bool strict, bytesmith::Output& out, bytesmith::Review* review)
        : strict_(strict), out_(out), review_(review) {}

    bool bytes(std::span<const unsigned char> bytes) override {
        error_ = out_.write(bytes);
        return error_ == 0;
    }

    // The messages as the format has them, then, without --strict, the
    // place they are about.
    void diagnostic(const Diagnostic& d) override {
        std::fputs(d.report(program, strict_).c_str(), stderr);
        stopped_ = d.stops();
    }

    bool line(std::string_view text, const bytesmith::LineSpan& span,
              std::span<const unsigned char> bytes, const Diagnostic* diagnostic) override {
        return review_->line(text, span, bytes, diagnostic);
    }
    bool wants_lines() const override { return review_ != nullptr; }
    void names(const std::vector<bytesmith::Name>& names) override {
        if (review_ != nullptr) {
            review_->end_input(names);
        }
    }

    // How the input ended when the translation stopped: a failed write, a
    // line that stopped it, or the review.
    InputResult stopped() const {
        if (error_ != 0) {
            return {InputStatus::write_error, error_};
        }
        if (stopped_ && review_ != nullptr) {
            review_->flush(); // a failure is reported; the status is 1 either way
        }
        return {InputStatus::stop, 0};
    }

  private:
    const bool strict_;
    bytesmith::Output& out_;
    bytesmith::Review* review_;
    int error_ = 0;        // of the last write
    bool stopped_ = false; // a diagnostic stopped the translation
};

// Translates one input, shown to the review when there is one. A pipe or a
// terminal may keep the next read waiting: what is done goes out before it,
// so that a pipeline streams line by line.
InputResult translate(int fd, const char* operand, bool strict, bytesmith::Output& out,
                      bytesmith::Review* review) {
    if (review != nullptr) {
        review->begin_input(operand);
    }
    Program receiver(strict, out, review);
    Translator translator({strict, operand != nullptr ? operand : "standard input"}, receiver);
    const bool live = !bytesmith::is_regular_file(fd);
    Translator::State state = Translator::State::going;
    while (state == Translator::State::going) {
        if (live) {
            state = translator.flush();
            if (state != Translator::State::going) {
                break;
            }
            if (review != nullptr && !review->flush()) {
                return {InputStatus::stop, 0};
            }
        }
        std::span<char> room = translator.room();
        ssize_t n = bytesmith::read_some(fd, room.data(), room.size());
        if (n < 0) {
            return {InputStatus::read_error, errno};
        }
        if (n == 0) {
            state = translator.finish();
            break;
        }
        state = translator.filled(static_cast<std::size_t>(n));
    }
    if (state == Translator::State::stopped) {
        return receiver.stopped();
    }
    return {InputStatus::done, 0};
}

int run(int argc, char** argv) {
    bytesmith::Command command(program, about);
    if (std::optional<int> status = command.start(argc, argv)) {
        return *status;
    }
    const bytesmith::Arguments& opts = command.options();
    bytesmith::Output& out = command.output();
    bytesmith::ComparedFile compared;
    if (opts.compare != nullptr) {
        if (int err = compared.open(opts.compare)) {
            bytesmith::report_failure(program, "open", opts.compare, bytesmith::ComparedFile::role,
                                      err);
            return 1;
        }
    }
    std::unique_ptr<bytesmith::Review> review;
    if (opts.listing || opts.compare != nullptr) {
        if (opts.output == nullptr) {
            out.discard(); // standard output carries the listing, or nothing
        }
        review = std::make_unique<bytesmith::Review>(program, opts.listing,
                                                     opts.compare != nullptr ? &compared : nullptr);
    }
    return command.run(
        [&](int fd, const char* operand) {
            return translate(fd, operand, opts.strict, out, review.get());
        },
        [&] { return review != nullptr ? review->finish() : 0; });
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        program = argv[0]; // used unchanged in every message
    }
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program);
        return 1;
    }
}
