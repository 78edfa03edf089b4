// The class of each character of a line, as the translators read it, for
// highlighting that can never disagree with them: a letter for each
// character, those of tests/editors/README.md (l label, m marker, n
// integer, s white space, i invalid, and so on).
#pragma once

#include <algorithm>
#include <cstddef>

namespace bytesmith {

struct ClassMarks {
    const unsigned char* first; // the character the first class is for
    char* classes;

    // Gives the characters from from up to to the class c.
    void mark(const unsigned char* from, const unsigned char* to, char c) const {
        std::fill(classes + (from - first), classes + (to - first), c);
    }
};

} // namespace bytesmith
