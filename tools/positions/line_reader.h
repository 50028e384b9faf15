// Lines of standard input, each at most MaxLineLength bytes besides its line end ("\n", or
// "\r\n"), read in blocks into fixed buffers: constant memory for any length of input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

inline constexpr std::size_t MaxLineLength = 255;

enum class LineResult { Line, End, TooLong, HasNul, ReadError };

struct LineReader {
    std::FILE* in = nullptr;
    char block[1 << 16];
    std::size_t blockLength = 0, blockAt = 0;
    char line[MaxLineLength + 2];  // room for a CR before the line end, and one more to tell
    std::size_t lineLength = 0;
    long number = 0;               // of the line last read, from 1
    int error = 0;                 // errno of a read error
    bool ended = false;
};

// The next line, without its line end. TooLong and HasNul give what was read of the line.
LineResult ReadLine(LineReader& reader, std::string_view& line);
