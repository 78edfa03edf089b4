/*
 * Parses argv by hand into Arguments. parse_options walks the words and sends each option word to
 * read_long or read_short. Those look the option up in the accepted table and hand it with its
 * argument to apply. All three share next, the index after the word being read, so an argument
 * taken from the following word moves next past it. That word is then never seen as an option or
 * an operand. A false return from any of them stops the walk and keeps what was gathered.
 */
#include "cli/options.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace bytesmith {
namespace {

const Option* find_letter(std::span<const Option> accepted, char letter) {
    for (const Option& o : accepted) {
        // Options whose letter is 0 have no short form, so no letter ever finds them.
        if (o.letter != 0 && o.letter == letter) {
            return &o;
        }
    }
    return nullptr;
}

const Option* find_word(std::span<const Option> accepted, std::string_view word) {
    for (const Option& o : accepted) {
        // Only whole names match, so a prefix such as --out finds nothing.
        if (word == o.word) {
            return &o;
        }
    }
    return nullptr;
}

// Records one option; returns false when it ends the reading.
bool apply(Arguments& options, const Option& option, const char* argument) {
    switch (option.name) {
    case OptionName::lines:
        options.lines = true;
        return true;
    case OptionName::output:
        options.output = argument;
        return true;
    case OptionName::listing:
        options.listing = true;
        return true;
    case OptionName::compare:
        options.compare = argument;
        return true;
    case OptionName::strict:
        options.strict = true;
        return true;
    case OptionName::help:
        options.help = true;
        return false;
    case OptionName::version:
        options.version = true;
        return false;
    }
    return true;
}

// Reads the long option at argv[*next - 1], taking its argument from after
// the '=' or from argv[*next]. Returns false when the reading ends.
bool read_long(Arguments& options, int argc, char* const* argv, int* next,
               std::span<const Option> accepted) {
    const char* arg = argv[*next - 1];
    // The first '=' splits the word, so for --output=a=b the value is a=b.
    std::string_view word = arg + 2;
    const char* value = nullptr;
    if (std::size_t eq = word.find('='); eq != std::string_view::npos) {
        value = arg + 2 + eq + 1;
        word = word.substr(0, eq);
    }
    const Option* option = find_word(accepted, word);
    if (option == nullptr) {
        options.error = "unrecognized option '" + std::string(arg) + "'";
        return false;
    }
    // An empty value still counts as one, so --help= is refused.
    if (option->argument == nullptr && value != nullptr) {
        options.error = "option '--" + std::string(word) + "' doesn't allow an argument";
        return false;
    }
    if (option->argument != nullptr && value == nullptr) {
        if (*next == argc) {
            options.error = "option '--" + std::string(word) + "' requires an argument";
            return false;
        }
        // The next word is taken whatever it looks like, even "--" or "-x".
        value = argv[(*next)++];
    }
    return apply(options, *option, value);
}

// Reads the group of short options at argv[*next - 1], the argument of its
// last one from the rest of the word or from argv[*next]. Returns false
// when the reading ends.
bool read_short(Arguments& options, int argc, char* const* argv, int* next,
                std::span<const Option> accepted) {
    // Each letter after the single dash is an option until one that takes an argument.
    for (const char* p = argv[*next - 1] + 1; *p != '\0'; ++p) {
        const Option* option = find_letter(accepted, *p);
        if (option == nullptr) {
            options.error = std::string("invalid option -- '") + *p + "'";
            return false;
        }
        if (option->argument == nullptr) {
            if (!apply(options, *option, nullptr)) {
                return false;
            }
            continue;
        }
        // For -loFILE, l is applied first, then o takes FILE from the rest of the word. Returning
        // below ends the group, since those letters are its value.
        const char* value = p + 1;
        if (*value == '\0') {
            if (*next == argc) {
                options.error = std::string("option requires an argument -- '") + *p + "'";
                return false;
            }
            value = argv[(*next)++];
        }
        return apply(options, *option, value);
    }
    return true;
}

} // namespace

OptionOrder option_order_from_environment() {
    return std::getenv("POSIXLY_CORRECT") != nullptr ? OptionOrder::before_operands
                                                     : OptionOrder::anywhere;
}

Arguments parse_options(int argc, char* const* argv, std::span<const Option> accepted,
                      OptionOrder order) {
    Arguments options;
    bool options_ended = false;
    // With argc 0 there is nothing to read and the loop never runs.
    int next = argc > 0 ? 1 : 0; // argv[0] names the program
    while (next < argc) {
        char* arg = argv[next++];
        // A word not starting with '-', or a lone '-', is an operand, and so is every word once
        // the options have ended.
        if (options_ended || arg[0] != '-' || arg[1] == '\0') {
            options.operands.push_back(arg); // a lone "-" included
            // Under before_operands the first operand ends the options, so a later -x is an
            // operand.
            options_ended = options_ended || order == OptionOrder::before_operands;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            options_ended = true;
            continue;
        }
        // A second dash marks a long option. Both readers find the word at next - 1, as next has
        // already moved past it.
        bool go_on = arg[1] == '-' ? read_long(options, argc, argv, &next, accepted)
                                   : read_short(options, argc, argv, &next, accepted);
        if (!go_on) {
            break;
        }
    }
    return options;
}

} // namespace bytesmith
