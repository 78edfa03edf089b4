// The layout of one description: its offsets, the names that mark them,
// and the values that wait for a name defined on a later line.
//
// Offsets count the bytes of one description (a file operand, or standard
// input) from 0, whatever came before it in the output. A value that needs
// a name not defined yet, or a checksum whose range is not complete, is
// written as zeros and held: from its first byte on, the sink keeps every
// byte until the value is known and patched in. Nothing else is kept: a
// checksum over bytes that have been written out is derived from the
// running sums taken where its range's names stand (checksums.hpp), which
// is why a range runs from a name or $ to a name or $.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bytesmith/bytesmith.hpp"
#include "checksums/checksums.hpp"
#include "common/byte_sink.hpp"
#include "description/value.hpp"

namespace bytesmith {

// Where a value or name stands: a line of the description and the column
// of its first character, counted in bytes from 1.
struct Place {
    std::uint64_t line;
    std::size_t column;
};

// Why a description cannot be translated, and where.
struct DescriptionProblem {
    Place place;
    std::string text;
};

// An end of a checksum's range: the offset a name marks, or a known offset
// ($) when name is no_name.
struct RangeEnd {
    static constexpr NameId no_name = UINT32_MAX;
    NameId name;
    std::uint64_t offset;
};

// What a long line calls while it writes, so that its bytes need not stay
// in memory until it ends: the driver writes out what the sink may
// release. Returns false when that failed; the driver knows why.
class SinkDrain {
  public:
    virtual ~SinkDrain() = default;
    virtual bool drain(ByteSink& sink) = 0;
};

class Description {
  public:
    // A description whose first byte is the next one written to sink.
    explicit Description(ByteSink& sink) : sink_(sink), start_(sink.position()) {}
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;

    ByteSink& sink() { return sink_; }

    // The offset of the next byte to be written, and that of a byte in the
    // sink.
    std::uint64_t offset() const { return sink_.position() - start_; }
    std::uint64_t offset_of(std::size_t sink_index) const {
        return sink_.released() + sink_index - start_;
    }

    // The name spelt so, declared on its first use.
    NameId name(std::string_view spelling);
    std::string_view spelling(NameId id) const { return names_[id].spelling; }
    bool defined(NameId id) const { return names_[id].defined; }

    // Marks the current offset with the name, on line. Returns the text of
    // the problem when it cannot: the name is defined already.
    std::optional<std::string> define(NameId id, std::uint64_t line);

    // The value of expression, or nothing when a name in it is not defined
    // yet; unknown then gets the first such name.
    std::optional<std::uint64_t> evaluate(const Expression& expression, NameId* unknown) const;

    // The checksum of the bytes from one end to the other, when both ends
    // are known, the second no earlier than the first, and no value in
    // between waits.
    enum class Checksum { known, waits, reversed };
    Checksum checksum(ChecksumKind kind, RangeEnd from, RangeEnd to, std::uint32_t* value);

    // Records that the copies values of form at sink index at, written as
    // zeros, wait for expression, or for a checksum.
    void hold(std::size_t at, ValueForm form, std::uint64_t copies, Place place,
              Expression expression);
    void hold(std::size_t at, ValueForm form, std::uint64_t copies, Place place,
              ChecksumKind kind, RangeEnd from, RangeEnd to);
    // Whether the value last held starts at sink index at; then sets how
    // many copies of it are written (none drops it).
    bool held_last_at(std::size_t at) const;
    void set_last_copies(std::uint64_t copies);

    // Patches every held value that can be computed now. Returns false when
    // a problem ends the translation (see problem).
    bool resolve();

    // Before bytes are released: folds them into the running sums and keeps
    // in the sink what must stay.
    void settle();

    // The stream position of the first byte that waits for a value
    // (ByteSink::no_keep when none).
    std::uint64_t waiting_from() {
        drop_done();
        return held_.empty() ? ByteSink::no_keep : held_.front().at;
    }

    // At the end of the description: false when a value stays unknown (see
    // problem).
    bool finish();

    // The problem that ended the translation, once there is one.
    void report(Place place, std::string text) { problem_ = {place, std::move(text)}; }
    const DescriptionProblem& problem() const { return problem_; }

    // Lets a line write out the bytes the sink may release while it runs;
    // without a drain they stay in the sink until the driver takes them.
    void set_drain(SinkDrain* drain) { drain_ = drain; }
    // Writes out what may go. Returns false when writing failed.
    bool spill() {
        if (drain_ == nullptr) {
            return true;
        }
        settle();
        return drain_->drain(sink_);
    }

    // The names in the order of their offsets.
    std::vector<Name> names() const;

  private:
    struct Entry {
        std::string spelling;
        bool defined = false;
        std::uint64_t offset = 0;
        std::uint64_t line = 0;
        RunningSums sums;
        std::vector<std::uint64_t> waiting; // held values (counters) that wait for it
    };
    struct Held {
        std::uint64_t at = 0; // stream position of the first byte
        ValueForm form{};
        std::uint64_t copies = 0;
        Place place{};
        bool done = false;
        bool is_checksum = false;
        Expression expression;
        ChecksumKind kind = ChecksumKind::crc32;
        RangeEnd from{RangeEnd::no_name, 0};
        RangeEnd to{RangeEnd::no_name, 0};
    };

    static Held held_value(std::uint64_t at, ValueForm form, std::uint64_t copies, Place place) {
        Held h;
        h.at = at;
        h.form = form;
        h.copies = copies;
        h.place = place;
        return h;
    }
    // The byte at offset, which the sink still holds.
    const unsigned char* byte_at(std::uint64_t offset) const {
        return sink_.data() + (start_ + offset - sink_.released());
    }
    void start_tracking();
    // The same for a held checksum, whose own bytes (the held value with
    // counter own) read as the zeros they are.
    Checksum range_checksum(ChecksumKind kind, RangeEnd from, RangeEnd to, std::uint64_t own,
                            std::uint32_t* value) const;
    std::uint64_t end_offset(RangeEnd end) const;
    bool end_known(RangeEnd end) const;
    // The running sums at offset, which is a name's or past the folded bytes.
    RunningSums sums_at(RangeEnd end) const;
    bool waits_between(std::uint64_t from, std::uint64_t to, std::uint64_t own) const;
    Held& held(std::uint64_t counter) { return held_[counter - first_held_]; }
    void add_held(Held h);
    bool try_expression(std::uint64_t counter);
    void patch(Held& h, std::uint64_t value);
    void drop_done();
    void fold_to(std::uint64_t offset);

    ByteSink& sink_;
    std::uint64_t start_; // stream position of offset 0
    std::vector<Entry> names_;
    std::unordered_map<std::string, NameId> ids_;

    // Held values in the order of their bytes; a counter numbers them from
    // the first ever held, so that waiting lists stay valid as the front
    // is dropped.
    std::deque<Held> held_;
    std::uint64_t first_held_ = 0;
    std::vector<std::uint64_t> checksums_waiting_;

    // Running sums of every byte from tracked_from_ up to folded_, and the
    // first name whose sums are not taken yet.
    bool tracking_ = false;
    std::uint64_t folded_ = 0;
    RunningSums running_;
    std::size_t next_snap_ = 0;
    std::vector<NameId> order_; // names in the order they were defined

    DescriptionProblem problem_{{0, 0}, {}};
    SinkDrain* drain_ = nullptr;
};

} // namespace bytesmith
