// The fuzzers' key alphabet: each input byte past the start instant picks one token (byte
// modulo the count). The waits are short so that an animation or the real-time mode cannot
// run for ages; the repeats reach the zoom and pan limits in one byte. make_seeds.py reads
// this table to turn test scripts into seed inputs, so keep it one quoted token per entry.
#pragma once

#include <cstddef>

inline constexpr const char* kKeyTokens[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "ENTER", "ESC", "BKSP", "SPACE", "LEFT", "RIGHT", "UP", "DOWN",
    "T", "t", "ALT-X", "SHIFT-F1", "ALT-M", "F1", "a", ":",
    "WAIT:0", "WAIT:0.02", "WAIT:0.5", "WAIT:1", "WAIT:2", "WAIT:3",
    "17x8", "17x2", "50x4", "22x6", "5xDOWN", "3xRIGHT",
};
inline constexpr std::size_t kKeyTokenCount = sizeof kKeyTokens / sizeof kKeyTokens[0];

// The first bytes of an input give the clock's start.
inline constexpr std::size_t kInstantBytes = 7;
