#pragma once

#include <cstddef>

namespace platform {

// Prepares the heap for the start-up. Every page of fresh memory costs a trap into the kernel at its
// first touch, and on a virtual machine that trap is dear (about 11 µs on the machines the program
// is measured on). The start touches several megabytes of new memory: the windows' images, the
// decoded pictures, fonts, the database's cache. Here the kernel fills `bytes` of heap in one call,
// in large pages where the system gives them: a range filled in small pages still costs about 5 µs
// a page at its first touch on such a machine, one in large pages nothing more. The block is then
// handed back to the allocator, which keeps it and gives it out again, blocks of up to a few
// megabytes (a window's image) included, instead of mapping fresh pages for them.
// Returns false, and leaves the allocator as it was, where the kernel cannot fill memory ahead
// (Linux before 5.14).
bool prepareStartMemory(std::size_t bytes);

} // namespace platform
