// Marks what the bytesmith library offers to its users: the shared library
// exports these names and hides every other one.
#pragma once

#if defined(_WIN32)
#define BYTESMITH_API
#else
#define BYTESMITH_API __attribute__((visibility("default")))
#endif
