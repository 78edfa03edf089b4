// The options of both programs, read as GNU getopt_long reads them by
// default: options may stand anywhere among the operands, "--" ends them
// and all that follows it is an operand, and a lone "-" is an operand.
// With POSIXLY_CORRECT in the environment, as the POSIX utility conventions
// have it, the first operand ends them too. Short options may be grouped
// ("-lo FILE"), and an option's argument is the rest of its word or the
// next word ("-oFILE", "-o FILE", "--output=FILE", "--output FILE"), even
// one that looks like an option. Long options are matched by their whole
// name only.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace bytesmith {

enum class OptionName { lines, output, listing, compare, strict, help, version };

struct Option {
    OptionName name;
    char letter;          // the short form, or 0 for none
    const char* word;     // the long form, without its "--"
    const char* argument; // what the help calls its argument, or nullptr for none
    const char* help;     // what the help says it does
};

constexpr Option output_option{OptionName::output, 'o', "output", "FILE",
                               "write to FILE, which is replaced only if all goes well"};
constexpr Option help_option{OptionName::help, 0, "help", nullptr,
                             "display this help and exit"};
constexpr Option version_option{OptionName::version, 0, "version", nullptr,
                                "output version information and exit"};

// What the command line asks for.
struct Arguments {
    bool help = false;
    bool version = false;
    bool lines = false;
    bool listing = false;
    bool strict = false;
    const char* output = nullptr;  // the output file; standard output when null
    const char* compare = nullptr; // the file to compare the output with, or null
    std::vector<char*> operands;   // the operands of argv, in their order
    std::string error;             // a usage error's message; empty when there is none
};

// Where the options end: at "--", or also at the first operand.
enum class OptionOrder { anywhere, before_operands };

// before_operands when the environment holds POSIXLY_CORRECT, whatever its
// value; anywhere otherwise.
OptionOrder option_order_from_environment();

// Reads the options among accepted from argv, and the operands. The first
// --help or --version, or the first usage error, ends the reading: what
// follows it is not looked at, and operands after it are not listed. A
// later -o replaces an earlier one.
Arguments parse_options(int argc, char* const* argv, std::span<const Option> accepted,
                      OptionOrder order);

} // namespace bytesmith
