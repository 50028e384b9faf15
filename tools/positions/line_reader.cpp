#include "tools/positions/line_reader.h"

#include <cerrno>
#include <cstring>

namespace {

// Refills the block; false at the end of input or on a read error.
bool Refill(LineReader& r) {
    if (r.ended) return false;
    r.blockAt = 0;
    r.blockLength = std::fread(r.block, 1, sizeof r.block, r.in);
    if (r.blockLength > 0) return true;
    if (std::ferror(r.in)) r.error = errno != 0 ? errno : EIO;
    r.ended = true;
    return false;
}

}  // namespace

LineResult ReadLine(LineReader& r, std::string_view& line) {
    r.lineLength = 0;
    bool any = false, tooLong = false, nul = false;
    for (;;) {
        if (r.blockAt == r.blockLength && !Refill(r)) {
            if (r.error != 0) return LineResult::ReadError;
            if (!any) return LineResult::End;
            break;
        }
        const char c = r.block[r.blockAt++];
        if (!any) ++r.number;
        any = true;
        if (c == '\n') break;
        if (c == '\0') nul = true;
        // Past the limit, the rest of the line is read and dropped, so the message can show its start.
        if (r.lineLength < sizeof r.line) {
            r.line[r.lineLength++] = c;
        } else {
            tooLong = true;
        }
    }
    std::size_t length = r.lineLength;
    if (length > 0 && r.line[length - 1] == '\r') --length;
    line = std::string_view(r.line, length);
    if (tooLong || length > MaxLineLength) return LineResult::TooLong;
    if (nul) return LineResult::HasNul;
    return LineResult::Line;
}
