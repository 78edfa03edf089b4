// A program built against the bytesmith library: translates the
// description given as its argument whole, and again fed a character at a
// time to a Translator, and prints the library's version as bytesmith
// --version gives it, then the bytes of each translation in hexadecimal.
// The receiver, derived from the library's class, needs the library's type
// information and virtual table.

#include <bytesmith/bytesmith.hpp>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string hex(std::span<const unsigned char> bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, text.empty() ? "%02x" : " %02x", byte);
        text += digits;
    }
    return text;
}

struct Collected : bytesmith::Receiver {
    std::string bytes_seen;
    bool bytes(std::span<const unsigned char> bytes) override {
        bytes_seen.append(bytes.begin(), bytes.end());
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DESCRIPTION\n", argv[0]);
        return 2;
    }
    std::string_view description = argv[1];
    bytesmith::Translation whole = bytesmith::translate(description);
    if (!whole.ok()) {
        std::fprintf(stderr, "%s\n", whole.diagnostics.back().place().c_str());
        return 1;
    }
    Collected pieces;
    bytesmith::Translator translator({}, pieces);
    for (char c : description) {
        translator.feed({&c, 1});
    }
    if (translator.finish() != bytesmith::Translator::State::finished) {
        return 1;
    }
    const auto* collected = reinterpret_cast<const unsigned char*>(pieces.bytes_seen.data());
    std::printf("bytesmith %s\n%s\n%s\n", bytesmith::version(), hex(whole.bytes).c_str(),
                hex({collected, pieces.bytes_seen.size()}).c_str());
}
