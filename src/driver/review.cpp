/*
 * Review follows a run's lines with an optional listing and an optional file to compare with.
 * begin_input names the input, then line, for each line, compares its bytes with the same count
 * from the compared file, lists it, and advances both the file and the output offset. end_input
 * lists the input's names. finish, after the last input, looks for compared bytes left over, then
 * writes the rest of the listing and gives the exit status.
 */
#include "driver/review.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/messages.hpp"
#include "library/difference.hpp"
#include "library/listing.hpp"

namespace bytesmith {

void Review::begin_input(const char* operand) {
    input_ = operand != nullptr ? operand : "standard input";
    if (listing_ && operand != nullptr) {
        list_input_name(operand, out_.sink());
    }
}

bool Review::line(std::string_view text, const LineSpan& span,
                  std::span<const unsigned char> bytes, const Diagnostic* diagnostic) {
    // Kept so that finish can name the last line read; last_input_ stays null until some line is
    // seen.
    last_input_ = input_;
    last_line_ = span.line;
    std::size_t have = 0;
    if (compared_ != nullptr) {
        if (int err = compared_->fetch(bytes.size())) {
            report_failure(program_, "read", compared_->name(), ComparedFile::role, err);
            return false;
        }
        // Fewer than the line made where the file ends: a 4-byte line with 2 file bytes left
        // compares and lists just those 2.
        have = std::min(compared_->available(), bytes.size());
        // The first difference is reported; with a listing, which marks
        // every one, the run goes on.
        if (!differed_) {
            Difference d = line_difference(input_, span.line, offset_, bytes,
                                           {compared_->data(), have}, compared_->name());
            if (d.kind != Difference::Kind::none) {
                std::fprintf(stderr, "%s\n", d.message.c_str());
                differed_ = true;
                if (!listing_) {
                    return false;
                }
            }
        }
    }
    if (listing_) {
        ComparedBytes theirs{compared_ != nullptr ? compared_->name() : nullptr,
                             compared_ != nullptr ? compared_->data() : nullptr, have};
        list_line({span.line, text, bytes.data(), bytes.size(), diagnostic}, offset_,
                  compared_ != nullptr ? &theirs : nullptr, out_.sink());
        // Writes only once enough is pending, so a long listing is not held whole.
        if (int err = out_.drain_if_full()) {
            report_failure(program_, "write", out_.name(), err);
            return false;
        }
    }
    if (compared_ != nullptr) {
        // The file moves on only by the bytes it had, while offset_ counts every byte the line
        // made.
        compared_->advance(have);
    }
    offset_ += bytes.size();
    return true;
}

void Review::end_input(const std::vector<Name>& names) {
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
                // With no line read yet, the message names the current input and no line.
                const char* input = last_input_ != nullptr ? last_input_ : input_;
                std::optional<std::uint64_t> line;
                if (last_input_ != nullptr) {
                    line = last_line_;
                }
                std::fprintf(stderr, "%s\n",
                             expected_goes_on(input, line, offset_, compared_->name())
                                 .message.c_str());
            }
            // Set even when the difference was already reported, so the status stays 1.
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
