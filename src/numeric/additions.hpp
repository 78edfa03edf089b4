// What a numeric line may hold besides numbers, type letters and escapes:
// byte order, repeats, padding, names, computed values and comments. Each
// starts at a character that would otherwise be invalid input, so a line
// without them reads as it always did.
//
// The item loop (numeric.cpp) tells an Additions of every item it writes,
// and hands it each character it cannot read itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "description/description.hpp"
#include "numeric/class_marks.hpp"
#include "numeric/numeric.hpp"

namespace bytesmith {

class Additions {
  public:
    using Cursor = const unsigned char*;

    // The line of number within the description laid out by description: its
    // text from line, its items up to end, whose padding may be read up to
    // limit. With marks, the additions are only read, each of their
    // characters given its class: nothing is defined, computed or written.
    Additions(Description& description, std::uint64_t number, const char* line, Cursor end,
              Cursor limit, const ClassMarks* marks = nullptr)
        : description_(description), sink_(description.sink()), number_(number), line_(line),
          end_(end), limit_(limit), marks_(marks) {}

    // A number or byte escape starts at o, the next byte of the sink.
    void item_starts(const unsigned char* o) {
        item_ = position_of(o);
        repeatable_ = true;
    }
    // Something that writes nothing: no repeat may follow it.
    void no_item() { repeatable_ = false; }
    // A number of width bytes, written least significant byte first, ends
    // at o: in big-endian order its bytes turn round.
    void number_written(unsigned char* o, int width) {
        if (big_endian_ && width > 1) {
            reverse_before(o, width);
        }
    }
    bool big_endian() const { return big_endian_; }

    // The addition at p, under the value type, writing from o on. Returns
    // the character after it, with o after its bytes, or null when the line
    // must stop: see status.
    Cursor read(Cursor p, unsigned char type, unsigned char*& o);

    // Why the line stopped: invalid input at where, a problem the description
    // holds, or a failed write.
    NumericStatus status() const { return status_; }
    Cursor where() const { return where_; }

  private:
    Cursor fail(NumericStatus status, Cursor where);
    Cursor invalid(Cursor where) { return fail(NumericStatus::invalid_input, where); }
    Cursor problem(Cursor where, std::string text);

    std::uint64_t position_of(const unsigned char* o) const {
        return sink_.released() + static_cast<std::uint64_t>(o - sink_.data());
    }
    Place place(Cursor p) const;
    // Gives the characters from from to to the class c, when classes are
    // asked for.
    void mark(Cursor from, Cursor to, char c) const {
        if (marks_ != nullptr) {
            marks_->mark(from, to, c);
        }
    }
    bool classifying() const { return marks_ != nullptr; }

    Cursor name_end(Cursor p) const;
    Cursor skip_blanks(Cursor p) const;
    // The delimiter c after white space at p: a parenthesis, or a
    // checksum's comma. Returns the character after it, or null, reporting
    // invalid input, at anything else.
    Cursor delimiter(Cursor p, unsigned char c);
    Cursor read_expression(Cursor p, std::uint64_t here, Expression& e);
    Cursor read_sum(Cursor p, std::uint64_t here, Expression& e, int depth);
    Cursor read_product(Cursor p, std::uint64_t here, Expression& e, int depth);
    Cursor read_unary(Cursor p, std::uint64_t here, Expression& e, int depth);
    Cursor read_primary(Cursor p, std::uint64_t here, Expression& e, int depth);
    Cursor read_known(Cursor p, std::uint64_t here, std::int64_t* value);
    Cursor read_range_end(Cursor p, std::uint64_t here, RangeEnd* end);

    Cursor define_name(Cursor p, Cursor end);
    Cursor computed(Cursor p, unsigned char type, unsigned char*& o);
    Cursor checksum(Cursor p, Cursor name_end, unsigned char type, unsigned char*& o);
    Cursor repeat(Cursor p, unsigned char*& o);
    Cursor pad(Cursor p, unsigned char*& o);

    // Writes value, or zeros that wait for it, as one item at o.
    void write_computed(const Expression& e, ValueForm form, Cursor at, unsigned char*& o);
    // Appends copies copies of the width bytes of pattern, writing out what
    // may go on the way. Returns false when writing out failed.
    bool append_copies(const unsigned char* pattern, std::size_t width, std::uint64_t copies);
    // The room a line leaves its remaining items from p on, with o after
    // what the sink holds.
    unsigned char* room_from(Cursor p);

    Description& description_;
    ByteSink& sink_;
    const std::uint64_t number_;
    const char* const line_;
    const Cursor end_;
    const Cursor limit_;
    const ClassMarks* const marks_;
    bool big_endian_ = false;
    bool repeatable_ = false;
    std::uint64_t item_ = 0; // stream position of the last item's first byte
    NumericStatus status_ = NumericStatus::done;
    Cursor where_ = nullptr;
};

} // namespace bytesmith
