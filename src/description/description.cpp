/*
 * Keeps the layout of one description: it gives each name an id, records the offset where each is
 * defined, and holds values written as zeros until their expression or checksum can be computed,
 * then patches them into the sink. An expression is retried each time the name it waits for is
 * defined; held checksums wait in a list that resolve goes over repeatedly. Before bytes leave the
 * sink, settle folds them into running sums and saves the sums at each name, so a checksum
 * reaching into released bytes is derived from two sets of sums. finish runs last and reports
 * undefined names or checksums that wait on each other.
 */
#include "description/description.hpp"

#include <algorithm>
#include <cstring>

namespace bytesmith {

NameId Description::name(std::string_view spelling) {
    // A new spelling gets the next index into names_ as its id, so ids and names_ stay in step; a
    // repeated spelling returns its first id.
    auto [it, added] =
        ids_.try_emplace(std::string(spelling), static_cast<NameId>(names_.size()));
    if (added) {
        Entry n;
        n.spelling = spelling;
        names_.push_back(std::move(n));
        start_tracking();
    }
    return it->second;
}

// Runs once. From then on the bytes from folded_ are either folded into running_ or kept in the
// sink by settle.
void Description::start_tracking() {
    // Checksums may reach back to any name from now on: the running sums
    // start here, and nothing before this point can be asked for.
    if (!tracking_) {
        tracking_ = true;
        folded_ = offset();
    }
}

std::optional<std::string> Description::define(NameId id, std::uint64_t line) {
    Entry& n = names_[id];
    if (n.defined) {
        return "Second definition of `" + n.spelling + "'";
    }
    n.defined = true;
    n.offset = offset();
    n.line = line;
    order_.push_back(id);
    // The list is moved out and emptied first. A retry that meets another undefined name registers
    // itself on that name instead, so this name's list ends up empty.
    std::vector<std::uint64_t> waiting = std::move(n.waiting);
    n.waiting.clear();
    for (std::uint64_t counter : waiting) {
        // A counter below first_held_ was dropped from the front, and a done value was already
        // patched or given zero copies; neither has anything to retry.
        if (counter >= first_held_ && !held(counter).done) {
            try_expression(counter);
        }
    }
    return std::nullopt;
}

// Runs the expression as a stack program, one push per constant or name and one pop per unary or
// binary op. For example, constant 3, name A at offset 16 and add leave 19. All arithmetic wraps
// modulo 2^64.
std::optional<std::uint64_t> Description::evaluate(const Expression& expression,
                                              NameId* unknown) const {
    std::vector<std::uint64_t> stack;
    stack.reserve(expression.size());
    auto pop = [&] {
        std::uint64_t v = stack.back();
        stack.pop_back();
        return v;
    };
    for (const Op& op : expression) {
        switch (op.kind) {
        case Op::constant:
            stack.push_back(op.value);
            break;
        case Op::name: {
            auto id = static_cast<NameId>(op.value);
            if (!names_[id].defined) {
                *unknown = id;
                return std::nullopt;
            }
            stack.push_back(names_[id].offset);
            break;
        }
        case Op::negate:
            // Negating 5 gives 2^64 - 5, which write_value reads as -5.
            stack.back() = 0 - stack.back();
            break;
        case Op::add:
        case Op::subtract:
        case Op::multiply: {
            std::uint64_t b = pop();
            std::uint64_t a = pop();
            stack.push_back(op.kind == Op::add        ? a + b
                            : op.kind == Op::subtract ? a - b
                                                      : a * b);
            break;
        }
        }
    }
    return stack.back();
}

bool Description::end_known(RangeEnd end) const {
    return end.name == RangeEnd::no_name || names_[end.name].defined;
}

std::uint64_t Description::end_offset(RangeEnd end) const {
    return end.name == RangeEnd::no_name ? end.offset : names_[end.name].offset;
}

// from and to are description offsets, turned into stream positions to compare with held values. A
// held value overlaps when it starts before end and ends after begin. For example, range 10 to 20
// and a 4-byte value at 18 overlap, so the checksum must wait.
bool Description::waits_between(std::uint64_t from, std::uint64_t to, std::uint64_t own) const {
    std::uint64_t begin = start_ + from;
    std::uint64_t end = start_ + to;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const Held& h = held_[i];
        if (h.at >= end) {
            break; // held values are in the order of their bytes
        }
        std::uint64_t length = static_cast<std::uint64_t>(form_width(h.form)) * h.copies;
        // own is skipped, so a checksum's own zero bytes inside its range do not block it.
        if (!h.done && first_held_ + i != own && h.at + length > begin) {
            return true;
        }
    }
    return false;
}

RunningSums Description::sums_at(RangeEnd end) const {
    std::uint64_t offset = end_offset(end);
    // Bytes before folded_ may be gone from the sink, so only a name's saved sums can describe
    // them.
    if (offset < folded_) {
        // Only a name can stand behind the folded bytes (a $ of a waiting
        // checksum holds the bytes from there on), and every name there has
        // its sums taken.
        return names_[end.name].sums;
    }
    // Past folded_ the bytes are still in the sink: fold them into a copy, leaving running_
    // unchanged.
    RunningSums sums = running_;
    fold(sums, byte_at(folded_), static_cast<std::size_t>(offset - folded_));
    return sums;
}

Description::Checksum Description::range_checksum(ChecksumKind kind, RangeEnd from, RangeEnd to,
                                        std::uint64_t own, std::uint32_t* value) const {
    if (!end_known(from) || !end_known(to)) {
        return Checksum::waits;
    }
    std::uint64_t begin = end_offset(from);
    std::uint64_t end = end_offset(to);
    if (end < begin) {
        return Checksum::reversed;
    }
    if (waits_between(begin, end, own)) {
        return Checksum::waits;
    }
    // begin >= folded_ means every byte of the range is still held by the sink.
    if (begin >= folded_) {
        // Still in the sink: read the bytes themselves.
        *value = bytesmith::checksum(kind, byte_at(begin),
                                     static_cast<std::size_t>(end - begin));
    } else {
        *value = checksum_between(kind, sums_at(from), sums_at(to));
    }
    return Checksum::known;
}

Description::Checksum Description::checksum(ChecksumKind kind, RangeEnd from, RangeEnd to,
                                  std::uint32_t* value) {
    start_tracking();
    // UINT64_MAX matches no counter, so no held value is excluded.
    return range_checksum(kind, from, to, UINT64_MAX, value);
}

void Description::add_held(Held h) {
    held_.push_back(std::move(h));
    // The counter numbers held values from the first ever held. held(counter) subtracts
    // first_held_, so counters stay valid when the front is dropped.
    std::uint64_t counter = first_held_ + held_.size() - 1;
    // Checksums are only computed in resolve; expressions are tried at once and otherwise wait on
    // a name.
    if (held_.back().is_checksum) {
        checksums_waiting_.push_back(counter);
    } else {
        try_expression(counter);
    }
}

void Description::hold(std::size_t at, ValueForm form, std::uint64_t copies, Place place,
                  Expression expression) {
    Held h = held_value(sink_.released() + at, form, copies, place);
    h.expression = std::move(expression);
    add_held(std::move(h));
}

void Description::hold(std::size_t at, ValueForm form, std::uint64_t copies, Place place,
                  ChecksumKind kind, RangeEnd from, RangeEnd to) {
    Held h = held_value(sink_.released() + at, form, copies, place);
    h.is_checksum = true;
    h.kind = kind;
    h.from = from;
    h.to = to;
    add_held(std::move(h));
}

// Only a value still waiting counts; at is a sink index and is compared as a stream position.
bool Description::held_last_at(std::size_t at) const {
    return !held_.empty() && !held_.back().done && held_.back().at == sink_.released() + at;
}

void Description::set_last_copies(std::uint64_t copies) {
    Held& h = held_.back();
    h.copies = copies;
    if (copies == 0) {
        // drop_done removes it only when it is at the front; otherwise it stays until the values
        // before it are done.
        h.done = true; // its counter may still wait for a name: it is skipped there
        drop_done();
    }
}

bool Description::try_expression(std::uint64_t counter) {
    Held& h = held(counter);
    NameId unknown = 0;
    std::optional<std::uint64_t> value = evaluate(h.expression, &unknown);
    if (!value) {
        names_[unknown].waiting.push_back(counter);
        return false;
    }
    patch(h, *value);
    return true;
}

void Description::patch(Held& h, std::uint64_t value) {
    unsigned char bytes[8];
    std::size_t width = static_cast<std::size_t>(form_width(h.form));
    write_value(bytes, value, h.form);
    // The held bytes are still in the sink because settle keeps everything from the first waiting
    // value onward.
    unsigned char* o = sink_.data() + (h.at - sink_.released());
    if (width > 0 && h.copies > 0) {
        std::memcpy(o, bytes, width);
        // fill_copies repeats the first copy by doubling. For width 2 and 3 copies: 2 bytes are
        // copied to make 4, then 2 more to make 6.
        fill_copies(o, width, h.copies);
    }
    h.done = true;
    // A patched value needs its expression no more; emptying it frees its ops.
    h.expression = Expression();
}

void Description::drop_done() {
    while (!held_.empty() && held_.front().done) {
        held_.pop_front();
        ++first_held_;
    }
}

bool Description::resolve() {
    // A checksum may wait for a value in its range that another checksum
    // gives: go round until nothing more can be done.
    for (bool progress = true; progress && !checksums_waiting_.empty();) {
        progress = false;
        std::size_t kept = 0;
        for (std::uint64_t counter : checksums_waiting_) {
            if (counter < first_held_ || held(counter).done) {
                continue;
            }
            Held& h = held(counter);
            std::uint32_t value = 0;
            switch (range_checksum(h.kind, h.from, h.to, counter, &value)) {
            case Checksum::known:
                patch(h, value);
                progress = true;
                break;
            case Checksum::waits:
                // Waiting counters are compacted in place. Stale or done counters are left out and
                // dropped by the resize.
                checksums_waiting_[kept++] = counter;
                break;
            case Checksum::reversed:
                report(h.place, "Range end before its start");
                return false;
            }
        }
        checksums_waiting_.resize(kept);
    }
    drop_done();
    return true;
}

void Description::fold_to(std::uint64_t offset) {
    auto fold_up_to = [&](std::uint64_t to) {
        fold(running_, byte_at(folded_), static_cast<std::size_t>(to - folded_));
        folded_ = to;
    };
    // Stops at the first name past offset. This relies on order_, the definition order, also being
    // the order of offsets.
    for (; next_snap_ < order_.size() && names_[order_[next_snap_]].offset <= offset;
         ++next_snap_) {
        Entry& n = names_[order_[next_snap_]];
        fold_up_to(n.offset);
        n.sums = running_;
    }
    fold_up_to(offset);
}

void Description::settle() {
    drop_done();
    // Nothing may be released from the first waiting value on.
    std::uint64_t keep = held_.empty() ? ByteSink::no_keep : held_.front().at;
    if (tracking_) {
        // If keep is no_keep, min gives the current position, so every written byte is folded.
        fold_to(std::min(keep, sink_.position()) - start_);
        // Bytes past folded_ are not in the running sums yet, so the sink must keep them too.
        keep = start_ + folded_;
    }
    sink_.keep_from(keep);
}

bool Description::finish() {
    if (!resolve()) {
        return false;
    }
    // A name never defined leaves its values unknown; otherwise what is
    // left are checksums that wait for each other.
    for (const Held& h : held_) {
        if (h.done) {
            continue;
        }
        NameId unknown = RangeEnd::no_name;
        if (!h.is_checksum) {
            // Only the unknown name is wanted here; the value is not.
            evaluate(h.expression, &unknown);
        } else if (!end_known(h.from)) {
            unknown = h.from.name;
        } else if (!end_known(h.to)) {
            unknown = h.to.name;
        }
        if (unknown != RangeEnd::no_name) {
            report(h.place, "Undefined name `" + names_[unknown].spelling + "'");
            return false;
        }
    }
    // Every unknown name was reported above, so a value still not done is a checksum waiting,
    // directly or not, on another checksum or on itself.
    for (const Held& h : held_) {
        if (!h.done) {
            report(h.place, "Checksum in a cycle");
            return false;
        }
    }
    return true;
}

// Entries are listed in definition order.
std::vector<Name> Description::names() const {
    std::vector<Name> list;
    list.reserve(order_.size());
    for (NameId id : order_) {
        list.push_back({names_[id].spelling, names_[id].offset, names_[id].line});
    }
    return list;
}

} // namespace bytesmith
