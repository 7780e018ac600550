// Counts the heap allocations of the whole process (Qt's image buffers included), for the
// benchmarks' allocations-per-frame figures. Linking this in replaces malloc, calloc and realloc
// with counting wrappers around the C library's.
#pragma once

namespace vx {

// Allocations so far; take the difference around the code measured.
long AllocationCount();

} // namespace vx
