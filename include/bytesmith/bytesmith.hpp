// bytesmith: turns a line-oriented text description of bytes into those
// bytes, and bytes back into a description.
//
// This header is the whole interface of the bytesmith library. It reads
// and writes nothing, starts no process and ends none: descriptions come in
// as text, in memory or in pieces, and bytes, diagnostics and listings come
// out as values. The programs bytesmith and bytesmith-dump are built on it.
// The format is described in bytesmith(5), the library in bytesmith(3).
//
// Errors in a description are values (Diagnostic), never exceptions; the
// only exception that can come out of a call is std::bad_alloc.
//
//     #include <bytesmith/bytesmith.hpp>
//
//     bytesmith::Translation t = bytesmith::translate("\\#> S 258\n");
//     if (!t.ok()) {
//         std::cerr << t.diagnostics.back().place() << '\n';
//     }
//     // t.bytes holds 01 02
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytesmith/export.hpp"

namespace bytesmith {

// The version of the library, as "MAJOR.MINOR.PATCH".
BYTESMITH_API const char* version();

// How a description is read.
struct Options {
    // Reads the format without its additions (byte order, repeats,
    // padding, names, computed values, checksums and comments), as
    // bytesmith --strict does: each of them is then invalid input.
    bool strict = false;
    // What diagnostics call the description: its file's name, say.
    std::string name = "standard input";
};

// What a diagnostic says of a line.
enum class DiagnosticKind {
    // A minus sign with no number after it: the rest of the line was
    // skipped, and the translation went on.
    translation_error,
    // A character that starts nothing: the translation stopped.
    invalid_input,
    // Names, offsets or computed values that do not fit, such as a name
    // never defined: the translation stopped.
    description_error,
};

// A message about a line of a description.
struct Diagnostic {
    std::string file;    // the description's name (Options::name)
    std::uint64_t line;  // counted from 1
    std::size_t column;  // of the character it is about, in bytes from 1, label included
    DiagnosticKind kind;
    // "Invalid input", "Error while translating number: the rest of the line
    // is ignored", or the text of a description error, such as
    // "Undefined name `end'".
    std::string message;
    // For a translation error, the rest of the line that was skipped.
    std::string ignored;

    // Whether the translation stopped here.
    bool stops() const { return kind != DiagnosticKind::translation_error; }
    // "FILE:LINE:COLUMN: MESSAGE", the form editors and build logs jump to.
    BYTESMITH_API std::string place() const;
    // What bytesmith, run as program, writes to standard error for it: the
    // format's message lines ("PROGRAM: Invalid input on line N" and the
    // like), then, unless strict, the place; each line ends in a newline.
    BYTESMITH_API std::string report(std::string_view program, bool strict = false) const;
};

// A line of a description and the bytes it made.
struct LineSpan {
    std::uint64_t line;   // its number, from 1
    std::uint64_t offset; // of its first byte in the description's bytes
    std::uint64_t size;   // how many bytes it made
};

// A name a description defines, and the offset it marks.
struct Name {
    std::string name;
    std::uint64_t offset;
    std::uint64_t line; // the line that defines it
};

// A whole description, translated.
struct Translation {
    // Its bytes; when the translation stopped, those before the first one
    // that is not known (as the program writes them).
    std::vector<unsigned char> bytes;
    // Every line read, in order.
    std::vector<LineSpan> lines;
    // The names it defines, in the order of their offsets.
    std::vector<Name> names;
    // Its diagnostics, in order; only the last can stop the translation.
    std::vector<Diagnostic> diagnostics;

    // Whether the description was translated to its end.
    bool ok() const { return diagnostics.empty() || !diagnostics.back().stops(); }
};

// Translates a whole description held in memory.
BYTESMITH_API Translation translate(std::string_view description, const Options& options = {});

// The listing of a description, as bytesmith --listing writes it: every
// line beside the offset and the bytes it made, a caret row under a line
// with a diagnostic, and the names at the end (bytesmith(1), LISTING).
// Offsets start at first_offset.
BYTESMITH_API std::string listing(std::string_view description, const Options& options = {},
                                  std::uint64_t first_offset = 0);

// The class of each byte of a line of a description, as the translator
// reads it, for highlighting that never disagrees with it: a letter for
// each byte. l label, t text, e a text line's escape, m the numeric marker,
// y type letter, n integer, f decimal, b byte escape, k type escape,
// s white space, i invalid, z a minus sign with no number, x what is
// ignored after it (or after a zero byte); and the additions: o byte order,
// r repeat, p padding, d a name's definition, v a name or $, h a checksum's
// name, g its parentheses and comma or an expression's parentheses, a an
// operator, c a comment. A line is read to its end: past an invalid
// character as if it were not there.
BYTESMITH_API std::string classes(std::string_view line, const Options& options = {});

// The first place where a description's bytes and expected bytes part.
struct Difference {
    enum class Kind {
        none,               // the bytes are equal
        differs,            // a byte differs
        expected_is_longer, // the description ends first
        description_is_longer, // the expected bytes end first
        not_translated,     // the translation stopped: see its diagnostics
    };
    Kind kind = Kind::none;
    std::uint64_t line = 0;   // of the description: the line that made the byte at offset
    std::uint64_t offset = 0; // of the first byte that differs or is missing
    unsigned char made = 0;     // the byte the line made there (differs)
    unsigned char expected = 0; // the byte expected there (differs)
    // What bytesmith --compare says of it, "FILE:LINE: offset ..." with
    // the description's name and expected_name; empty for none.
    std::string message;
    // The translation's diagnostics, up to the difference: the last stops
    // it when the kind is not_translated.
    std::vector<Diagnostic> diagnostics;
};

// Compares a description's bytes with expected ones, named expected_name in
// the message.
BYTESMITH_API Difference compare(std::string_view description,
                                 std::span<const unsigned char> expected,
                                 std::string_view expected_name, const Options& options = {});

// A description of bytes that translates back into exactly them, as
// bytesmith-dump writes it: a labelled line for every 16 bytes, or with
// lines set a line for every line of the bytes (64 bytes at most).
BYTESMITH_API std::string dump(std::span<const unsigned char> bytes, bool lines = false);

// For descriptions too large to hold, or that arrive in pieces: a
// Translator reads a description piece by piece and hands a Receiver what
// it makes as it makes it.
class BYTESMITH_API Receiver {
  public:
    virtual ~Receiver();
    // The next bytes of the output, in order, once they are known: in
    // chunks of about 128 KiB, and the rest at flush and finish. Returns
    // false to stop the translation (a write failed, say).
    virtual bool bytes(std::span<const unsigned char> bytes);
    // Each diagnostic, as soon as it is known.
    virtual void diagnostic(const Diagnostic& diagnostic);
    // Each line, in order, once its bytes are known: the line as read
    // (without its newline), its span and its bytes. Returns false to stop
    // the translation. Asking for lines keeps a line's bytes until it is
    // shown, however long it is.
    virtual bool line(std::string_view text, const LineSpan& span,
                      std::span<const unsigned char> bytes, const Diagnostic* diagnostic);
    // Whether line is to be called at all.
    virtual bool wants_lines() const;
    // The description's names, at its end, when it was translated to it.
    virtual void names(const std::vector<Name>& names);
};

class BYTESMITH_API Translator {
  public:
    Translator(const Options& options, Receiver& receiver);
    ~Translator();
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // What a call left the translation as.
    enum class State {
        going,    // more may be fed
        stopped,  // a diagnostic stopped it, or the receiver did
        finished, // translated to the end
    };

    // Feeds the next piece of the description; a line may run across
    // pieces.
    State feed(std::string_view piece);
    // The same without a copy: room to read the next piece into, at least
    // one byte, and how much of it was filled.
    std::span<char> room();
    State filled(std::size_t n);
    // Hands the receiver the bytes known so far, as before waiting for a
    // piece that may be long in coming.
    State flush();
    // The end of the description: its last line, and every value known.
    State finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bytesmith
