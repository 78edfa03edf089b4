// The time bytesmith::translate() takes on a description held in memory,
// as a program that links the library pays it, against the time of a whole
// run of bytesmith on the same file (bench/run).
//
// Usage: in_process FILE [SECONDS]
//
// Reads FILE, translates it until SECONDS (default 1) have passed, in
// batches of calls long enough for the clock, and prints the median time
// of a call over the batches, in seconds. Fails if the description does not
// translate to its end. bench/run builds it against build/release's static
// library.

#include <bytesmith/bytesmith.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [SECONDS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 2;
    }
    const std::string description{std::istreambuf_iterator<char>(in), {}};
    const double seconds = argc == 3 ? std::atof(argv[2]) : 1.0;
    bytesmith::Translation first = bytesmith::translate(description);
    if (!first.ok()) {
        std::fprintf(stderr, "%s\n", first.diagnostics.back().place().c_str());
        return 1;
    }

    using clock = std::chrono::steady_clock;
    // Enough calls in a batch for about a millisecond, so that reading the
    // clock costs nothing next to it.
    std::size_t batch = 1;
    for (;;) {
        auto start = clock::now();
        for (std::size_t i = 0; i < batch; ++i) {
            bytesmith::translate(description);
        }
        if (clock::now() - start >= std::chrono::milliseconds(1)) {
            break;
        }
        batch *= 2;
    }
    std::vector<double> per_call;
    std::size_t made = 0; // the bytes made, read at the end so no call is left out
    auto end = clock::now() + std::chrono::duration<double>(seconds);
    while (clock::now() < end || per_call.size() < 5) {
        auto start = clock::now();
        for (std::size_t i = 0; i < batch; ++i) {
            made += bytesmith::translate(description).bytes.size();
        }
        std::chrono::duration<double> took = clock::now() - start;
        per_call.push_back(took.count() / static_cast<double>(batch));
    }
    if (made != first.bytes.size() * batch * per_call.size()) {
        std::fprintf(stderr, "%s: the translations differ\n", argv[0]);
        return 1;
    }
    std::nth_element(per_call.begin(), per_call.begin() + per_call.size() / 2, per_call.end());
    std::printf("%.9f\n", per_call[per_call.size() / 2]);
}
