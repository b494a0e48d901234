// What the program takes through the global operator new, counted at the allocator's door for
// the benchmarks' figures: how many times, and how many bytes it holds.
#pragma once

// The counting replaces the global new and delete of the whole program; the build links it into
// the benchmarks that include this header, and the others keep the plain allocator. Memory that
// C code takes through malloc (Box2D, SQLite) is not seen.

// Calls of operator new, plain or array, since the program started.
long long AllocationCount();

// Bytes taken through new and not yet given back through delete, as malloc_usable_size counts
// them. Unlike malloc's own figures this leaves out the freed blocks malloc keeps cached for
// reuse, which drift with the order of frees rather than with what the program holds.
long long HeldBytes();
