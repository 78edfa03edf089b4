// The library through its public header only, as a program that links it
// sees it: whole descriptions in memory, a Translator fed in pieces, the
// listing, the comparison and the dump.

#include <gtest/gtest.h>

#include <bytesmith/bytesmith.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

using bytesmith::Diagnostic;
using bytesmith::DiagnosticKind;
using bytesmith::Difference;
using bytesmith::Translation;
using bytesmith::Translator;

std::string text_of(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The span views s's characters without copying, so it is valid only while they live.
std::span<const unsigned char> bytes_of(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(Translate, GivesTheBytesTheLineMapAndTheNames) {
    // The label before the TAB gives no bytes. > S writes end - data, 7 - 5 = 2, as 00 02, high
    // byte first; data is at offset 5 and end at 7, defined after its use. So the lines start at
    // 0, 3, 5 and 7 with sizes 3, 2, 2 and 0.
    Translation t = bytesmith::translate("magic\tGIF\n\\#> S (end - data)\n\\#data: C 1 2\n\\#end:\n");
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(text_of(t.bytes), std::string("GIF\x00\x02\x01\x02", 7));
    ASSERT_EQ(t.lines.size(), 4u);
    const std::uint64_t offsets[] = {0, 3, 5, 7};
    const std::uint64_t sizes[] = {3, 2, 2, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        // Line numbers start at 1.
        EXPECT_EQ(t.lines[i].line, i + 1);
        EXPECT_EQ(t.lines[i].offset, offsets[i]);
        EXPECT_EQ(t.lines[i].size, sizes[i]);
    }
    // Names come in the order they are defined, with the offset and line where each is.
    ASSERT_EQ(t.names.size(), 2u);
    EXPECT_EQ(t.names[0].name, "data");
    EXPECT_EQ(t.names[0].offset, 5u);
    EXPECT_EQ(t.names[0].line, 3u);
    EXPECT_EQ(t.names[1].name, "end");
    EXPECT_EQ(t.diagnostics.size(), 0u);
}

struct DiagnosticCase {
    const char* name;
    std::string description;
    bool strict;
    std::string bytes;
    // An empty list means the translation gave no diagnostics.
    std::vector<std::string> places; // each diagnostic's place()
    bool ok;
};

void PrintTo(const DiagnosticCase& c, std::ostream* os) {
    *os << c.name;
}

class Diagnostics : public testing::TestWithParam<DiagnosticCase> {};

TEST_P(Diagnostics, AreValuesWithTheirPlaces) {
    const DiagnosticCase& c = GetParam();
    // The options are strictness and the file name each diagnostic carries.
    Translation t = bytesmith::translate(c.description, {c.strict, "fixture.bsm"});
    EXPECT_EQ(text_of(t.bytes), c.bytes);
    std::vector<std::string> places;
    for (const Diagnostic& d : t.diagnostics) {
        EXPECT_EQ(d.file, "fixture.bsm");
        places.push_back(d.place());
    }
    EXPECT_EQ(places, c.places);
    EXPECT_EQ(t.ok(), c.ok);
}

// A translation error keeps byte 1 and the lines after it. Invalid input keeps the bytes before
// it, even 66 from its own line. An undefined name keeps nothing of its line. Strict mode rejects
// > at column 3; otherwise S 1 gives 00 01.
const DiagnosticCase diagnostic_cases[] = {
    {"translation_error_goes_on", "\\#C 1 -y\nA\n", false, "\x01" "A",
     {"fixture.bsm:1:7: Error while translating number: the rest of the line is ignored"}, true},
    {"invalid_input_stops", "A\n\\#C 66 +\nC\n", false, "AB",
     {"fixture.bsm:2:8: Invalid input"}, false},
    {"undefined_name_stops_before_its_bytes", "A\n\\#C x 2\nB\n", false, "A",
     {"fixture.bsm:2:5: Undefined name `x'"}, false},
    {"additions_are_invalid_when_strict", "A\n\\#> S 1\n", true, "A",
     {"fixture.bsm:2:3: Invalid input"}, false},
    {"additions_read_otherwise", "A\n\\#> S 1\n", false, std::string("A\x00\x01", 3), {}, true},
};

std::string case_name(const testing::TestParamInfo<DiagnosticCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Library, Diagnostics, testing::ValuesIn(diagnostic_cases), case_name);

TEST(Diagnostics, TellTheirKindAndTheIgnoredRest) {
    // The ignored rest is the text after the - , here "y z"; a translation error goes on, invalid
    // input stops. Defining x twice on one line is a description error.
    Translation t = bytesmith::translate("\\#C -y z\n\\#?\n");
    ASSERT_EQ(t.diagnostics.size(), 2u);
    EXPECT_EQ(t.diagnostics[0].kind, DiagnosticKind::translation_error);
    EXPECT_EQ(t.diagnostics[0].ignored, "y z");
    EXPECT_FALSE(t.diagnostics[0].stops());
    EXPECT_EQ(t.diagnostics[1].kind, DiagnosticKind::invalid_input);
    EXPECT_EQ(t.diagnostics[1].line, 2u);
    EXPECT_EQ(t.diagnostics[1].column, 3u);
    EXPECT_TRUE(t.diagnostics[1].stops());
    Translation d = bytesmith::translate("\\#x: x:\n");
    ASSERT_EQ(d.diagnostics.size(), 1u);
    EXPECT_EQ(d.diagnostics[0].kind, DiagnosticKind::description_error);
    EXPECT_EQ(d.diagnostics[0].message, "Second definition of `x'");
}

// Keeps what a translator hands over, in the order it comes.
class Keeper : public bytesmith::Receiver {
  public:
    // Returning false tells the translator to stop.
    bool bytes(std::span<const unsigned char> bytes) override {
        kept.append(bytes.begin(), bytes.end());
        return accept;
    }
    void diagnostic(const Diagnostic& d) override { places.push_back(d.place()); }
    std::string kept;
    std::vector<std::string> places;
    bool accept = true;
};

// end is used before it is defined, and the last line has no newline, so the whole can only be
// finished at the end.
const std::string description = "label\tHello\n\\#C 1 2 3\n\\#> I (end - start)\n\\#start:\n"
                                "tail text\n\\#S 0x4142 - \n\\#end: I crc32(start, end)\nlast";

// Every way of cutting a description into two pieces, and feeding it a
// character at a time, gives the bytes and messages of the whole.
TEST(Translator, PiecesOfAnySizeGiveTheWhole) {
    Translation whole = bytesmith::translate(description);
    ASSERT_TRUE(whole.ok());
    std::vector<std::string> places;
    for (const Diagnostic& d : whole.diagnostics) {
        places.push_back(d.place());
    }
    // Cuts run from 0 to the full size; even the whole description fed at once leaves the
    // translator going, because only finish() ends it.
    for (std::size_t cut = 0; cut <= description.size(); ++cut) {
        Keeper keeper;
        Translator translator({}, keeper);
        EXPECT_EQ(translator.feed(std::string_view(description).substr(0, cut)),
                  Translator::State::going);
        translator.feed(std::string_view(description).substr(cut));
        EXPECT_EQ(translator.finish(), Translator::State::finished);
        EXPECT_EQ(keeper.kept, text_of(whole.bytes)) << "cut at " << cut;
        EXPECT_EQ(keeper.places, places);
    }
    Keeper keeper;
    Translator translator({}, keeper);
    // Fed one character at a time, only the bytes are compared with the whole.
    for (char c : description) {
        translator.feed({&c, 1});
    }
    translator.finish();
    EXPECT_EQ(keeper.kept, text_of(whole.bytes));
}

TEST(Translator, ReadsIntoItsOwnRoom) {
    Keeper keeper;
    Translator translator({}, keeper);
    // The translator's own buffer is written directly, and filled() tells it how many characters
    // were put there.
    std::span<char> room = translator.room();
    ASSERT_GE(room.size(), 6u);
    std::string_view piece = "\\#C 65";
    std::copy(piece.begin(), piece.end(), room.begin());
    EXPECT_EQ(translator.filled(piece.size()), Translator::State::going);
    EXPECT_EQ(translator.finish(), Translator::State::finished);
    EXPECT_EQ(keeper.kept, "A");
}

// What is known goes out at flush; what waits for a later name does not.
TEST(Translator, FlushHandsOverOnlyWhatIsKnown) {
    Keeper keeper;
    Translator translator({}, keeper);
    // C end waits for end, so CD after it is held back too, keeping the order. Once end is defined
    // at 2 + 1 + 2 = 5, the byte 05 and CD go out.
    translator.feed("AB\n\\#C end\nCD\n");
    translator.flush();
    EXPECT_EQ(keeper.kept, "AB");
    translator.feed("\\#end:\n");
    translator.flush();
    EXPECT_EQ(keeper.kept, "AB\x05" "CD");
    EXPECT_EQ(translator.finish(), Translator::State::finished);
}

TEST(Translator, StopsWhenTheReceiverDoes) {
    Keeper keeper;
    keeper.accept = false;
    Translator translator({}, keeper);
    // A receiver that refuses bytes stops the translator, and finish() then reports stopped as
    // well.
    EXPECT_EQ(translator.feed("\\#C 0*300000\nmore\n"), Translator::State::stopped);
    EXPECT_EQ(translator.finish(), Translator::State::stopped);
    Keeper invalid;
    Translator stopped({}, invalid);
    // Invalid input also stops it; bytes before it are kept, and later feeds stay stopped.
    EXPECT_EQ(stopped.feed("A\n\\#+\n"), Translator::State::stopped);
    EXPECT_EQ(invalid.kept, "A");
    EXPECT_EQ(stopped.feed("B\n"), Translator::State::stopped);
}

TEST(Listing, IsTheProgramsListing) {
    // Each line shows its number, offset, byte values and text; a name gets a line of its own
    // after a colon. The third argument starts the offsets at 0x10, and an error puts a caret
    // under its column.
    EXPECT_EQ(bytesmith::listing("A\n\\#a: C 1 2\n"),
              "     1 00000000 41                      A\n"
              "     2 00000001 01 02                   \\#a: C 1 2\n"
              ":      00000001 a\n");
    EXPECT_EQ(bytesmith::listing("\\#C 1 ?\n", {}, 0x10),
              "     1 00000010 01                      \\#C 1 ?\n"
              "****                                          ^ column 7: Invalid input\n");
}

struct CompareCase {
    const char* name;
    std::string description;
    std::string expected;
    Difference::Kind kind;
    std::uint64_t line;
    std::uint64_t offset;
    std::string message;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

class Compare : public testing::TestWithParam<CompareCase> {};

TEST_P(Compare, NamesTheLineOfTheFirstDifference) {
    const CompareCase& c = GetParam();
    // The options name the description in messages, and the expected bytes are named fixture.bin.
    Difference d = bytesmith::compare(c.description, bytes_of(c.expected), "fixture.bin",
                                      {false, "fixture.bsm"});
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.offset, c.offset);
    EXPECT_EQ(d.message, c.message);
}

// S 258 gives 02 01, low byte first. In the messages bytes within a line count from 1. An empty
// description has no line to name, and a description that does not translate gives not_translated
// with no message.
const CompareCase compare_cases[] = {
    {"equal", "A\n\\#S 258\n", "A\x02\x01", Difference::Kind::none, 0, 0, ""},
    {"a_byte_differs", "A\n\\#C 1 2 3\n", "A\x01\x07\x03", Difference::Kind::differs, 2, 2,
     "fixture.bsm:2: offset 2 (0x2) differs: byte 2 of the line's 3 is 02, fixture.bin has 07"},
    {"description_is_longer", "AB\nCDE\n", "ABC", Difference::Kind::description_is_longer, 2, 3,
     "fixture.bsm:2: fixture.bin ends at offset 3 (0x3), before byte 2 of the line's 3: the "
     "description is longer"},
    {"expected_is_longer", "AB\nC\n", "ABCD", Difference::Kind::expected_is_longer, 2, 3,
     "fixture.bsm:2: the description ends at offset 3 (0x3): fixture.bin is longer"},
    {"empty_description", "", "A", Difference::Kind::expected_is_longer, 0, 0,
     "fixture.bsm: the description ends at offset 0 (0x0): fixture.bin is longer"},
    {"not_translated", "A\n\\#?\n", "A", Difference::Kind::not_translated, 0, 0, ""},
};

std::string compare_name(const testing::TestParamInfo<CompareCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Library, Compare, testing::ValuesIn(compare_cases), compare_name);

TEST(Compare, GivesTheDiagnosticsUpToTheDifference) {
    // Both diagnostics up to the invalid input are kept, the last with its place.
    Difference stopped = bytesmith::compare("\\#C -\n\\#?\n", bytes_of(""), "x", {false, "d.bsm"});
    ASSERT_EQ(stopped.diagnostics.size(), 2u);
    EXPECT_EQ(stopped.diagnostics[1].place(), "d.bsm:2:3: Invalid input");
    // A translation error still yields its diagnostic while the bytes compare equal.
    Difference equal = bytesmith::compare("\\#C 1 -\n", bytes_of("\x01"), "x");
    EXPECT_EQ(equal.kind, Difference::Kind::none);
    EXPECT_EQ(equal.diagnostics.size(), 1u);
}

TEST(Dump, TranslatesBackInBothForms) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        // i * 7 for 300 values wraps through many byte values, with over 16 lines in the offset
        // form.
        bytes += static_cast<char>(i * 7);
    }
    for (bool lines : {false, true}) {
        std::string described = bytesmith::dump(bytes_of(bytes), lines);
        // The {true} options translate strictly, so neither form may need the format's additions.
        EXPECT_EQ(text_of(bytesmith::translate(described, {true}).bytes), bytes);
    }
    EXPECT_EQ(bytesmith::dump(bytes_of("a\\b"), false), "00000000\ta\\\\b\n");
    EXPECT_EQ(bytesmith::dump(bytes_of("one\ntwo"), true), "one\\n\ntwo\n");
}

TEST(Version, IsTheProjects) {
    EXPECT_STREQ(bytesmith::version(), BYTESMITH_VERSION);
}

} // namespace
