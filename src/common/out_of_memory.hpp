// What the library does when memory runs out: throws std::bad_alloc, the
// one exception that can leave it, or, built without exceptions (as for
// WebAssembly), ends the program as the standard library itself would.
#pragma once

#include <cstdlib>
#include <new>

namespace bytesmith {

[[noreturn]] inline void out_of_memory() {
#if defined(__cpp_exceptions)
    throw std::bad_alloc();
#else
    std::abort();
#endif
}

} // namespace bytesmith
