// The bits of a double, so that two numbers compare equal only when they are the same number
// (a NaN equals itself, and 0 and -0 differ): what tests of paths that must agree bit for bit
// compare.
#pragma once

#include <bit>
#include <cstdint>

inline uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
