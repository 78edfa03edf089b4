#include "driver/review.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "cli/messages.hpp"
#include "driver/listing.hpp"

namespace bytesmith {

void Review::begin_input(const char* operand) {
    input_ = operand != nullptr ? operand : "standard input";
    if (listing_ && operand != nullptr) {
        list_input_name(operand, out_.sink());
    }
}

bool Review::report_difference(const TranslatedLine& line, std::size_t have) {
    const unsigned char* theirs = compared_->data();
    std::size_t i = static_cast<std::size_t>(
        std::mismatch(line.bytes, line.bytes + have, theirs).first - line.bytes);
    if (i == line.count) {
        return false;
    }
    std::uint64_t at = offset_ + i;
    if (i < have) {
        std::fprintf(stderr,
                     "%s:%" PRIu64 ": offset %" PRIu64 " (0x%" PRIx64 ") differs: byte %zu of "
                     "the line's %zu is %02x, %s has %02x\n",
                     input_, line.number, at, at, i + 1, line.count, line.bytes[i],
                     compared_->name(), theirs[i]);
    } else {
        std::fprintf(stderr,
                     "%s:%" PRIu64 ": %s ends at offset %" PRIu64 " (0x%" PRIx64 "), before "
                     "byte %zu of the line's %zu: the description is longer\n",
                     input_, line.number, compared_->name(), at, at, i + 1, line.count);
    }
    return true;
}

bool Review::line(const TranslatedLine& line) {
    last_input_ = input_;
    last_line_ = line.number;
    std::size_t have = 0;
    if (compared_ != nullptr) {
        if (int err = compared_->fetch(line.count)) {
            report_failure(program_, "read", compared_->name(), ComparedFile::role, err);
            return false;
        }
        have = std::min(compared_->available(), line.count);
        // The first difference is reported; with a listing, which marks
        // every one, the run goes on.
        if (!differed_ && report_difference(line, have)) {
            differed_ = true;
            if (!listing_) {
                return false;
            }
        }
    }
    if (listing_) {
        ComparedBytes theirs{compared_ != nullptr ? compared_->name() : nullptr,
                             compared_ != nullptr ? compared_->data() : nullptr, have};
        list_line(line, offset_, compared_ != nullptr ? &theirs : nullptr, out_.sink());
        if (int err = out_.drain_if_full()) {
            report_failure(program_, "write", out_.name(), err);
            return false;
        }
    }
    if (compared_ != nullptr) {
        compared_->advance(have);
    }
    offset_ += line.count;
    return true;
}

void Review::end_input(const std::vector<NamedOffset>& names) {
    if (listing_) {
        list_names(names, out_.sink());
    }
}

bool Review::flush() {
    if (int err = out_.drain()) {
        report_failure(program_, "write", out_.name(), err);
        return false;
    }
    return true;
}

int Review::finish() {
    if (compared_ != nullptr) {
        // A listing shows the first of the bytes the file goes on with.
        if (int err = compared_->fetch(listing_ ? 8 : 1)) {
            report_failure(program_, "read", compared_->name(), ComparedFile::role, err);
            return 1;
        }
        if (compared_->available() > 0) {
            if (!differed_) {
                const char* input = last_input_ != nullptr ? last_input_ : input_;
                std::fprintf(stderr, "%s:", input);
                if (last_input_ != nullptr) {
                    std::fprintf(stderr, "%" PRIu64 ":", last_line_);
                }
                std::fprintf(stderr,
                             " the description ends at offset %" PRIu64 " (0x%" PRIx64
                             "): %s is longer\n",
                             offset_, offset_, compared_->name());
            }
            differed_ = true;
            if (listing_) {
                list_compared_rest(offset_,
                                   {compared_->name(), compared_->data(), compared_->available()},
                                   out_.sink());
            }
        }
    }
    if (!flush()) {
        return 1;
    }
    return differed_ ? 1 : 0;
}

} // namespace bytesmith
