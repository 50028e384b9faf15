// Walks the instants or the events asked for and hands each row to the writer; the first
// failure to write ends the run.
#include "tools/positions/run.h"

#include <cerrno>
#include <cstring>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "tools/positions/event_search.h"
#include "tools/positions/line_reader.h"
#include "tools/positions/messages.h"
#include "tools/positions/row_writer.h"

namespace {

struct Sink {
    std::FILE* stream;
    bool failed = false;
    int error = 0;  // errno of the first failed write
};

// False once the output has failed (a full disk, a reader that went away).
bool Put(Sink& sink, const Row& row) {
    if (sink.failed) return false;
    if (std::fwrite(row.chars, 1, row.length, sink.stream) != row.length || std::ferror(sink.stream)) {
        sink.failed = true;
        sink.error = errno;
    }
    return !sink.failed;
}

bool PutPositions(Sink& sink, const OutputStyle& style, int64_t seconds) {
    Row row;
    WritePositionRow(style, seconds, row);
    return Put(sink, row);
}

void PositionsOverRange(Sink& sink, const Options& options) {
    for (int64_t at = options.from; PutPositions(sink, options.style, at); at += options.stepSeconds) {
        if (options.to - at < options.stepSeconds) break;
    }
}

int FailRead(const ToolContext& context, int error) {
    std::fflush(context.out);
    std::fprintf(context.err, "korvel-positions: cannot read standard input: %s\n", std::strerror(error));
    return CannotReadOrWrite;
}

int PositionsFromInput(Sink& sink, const ToolContext& context, const Options& options) {
    static LineReader reader;  // 64 KiB: kept off the stack
    reader = LineReader{};
    reader.in = context.in;
    for (;;) {
        std::string_view line;
        const LineResult result = ReadLine(reader, line);
        if (result == LineResult::End) return 0;
        if (result == LineResult::ReadError) return FailRead(context, reader.error);
        std::fflush(context.out);
        if (result == LineResult::TooLong) {
            return Fail(context.err, "line longer than 255 characters, starting", line.substr(0, 40), reader.number);
        }
        if (result == LineResult::HasNul) return Fail(context.err, "a NUL byte in the line", line, reader.number);
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        const InstantReading reading = ReadInstant(line, context.nowSeconds, options.localOffset);
        const int64_t local = reading.seconds + options.style.offsetSeconds;
        const char* fault = reading.fault;
        if (fault == nullptr && options.style.showOffset && (local < FirstInstantSeconds || local > LastInstantSeconds)) {
            fault = "outside the years 0000 to 9999 at the --utc-offset";
        }
        if (fault != nullptr) return Fail(context.err, fault, line, reader.number);
        if (!PutPositions(sink, options.style, reading.seconds)) return 0;
    }
}

void Events(Sink& sink, const Options& options) {
    EventSearch search;
    StartEventSearch(search, options.from, options.to, options.style.moons);
    MoonEvent event;
    while (NextEvent(search, event)) {
        Row row;
        WriteEventRow(options.style, event, row);
        if (!Put(sink, row)) return;
    }
}

int Finish(const ToolContext& context, Sink& sink, int status) {
    if (std::fflush(context.out) != 0 && !sink.failed) {
        sink.failed = true;
        sink.error = errno;
    }
    if (!sink.failed) return status;
    // A reader that stops early (head, a pager quit) has had what it wanted: not a failure.
    if (sink.error == EPIPE) return status;
    std::fprintf(context.err, "korvel-positions: cannot write the output: %s\n", std::strerror(sink.error));
    return CannotReadOrWrite;
}

}  // namespace

int RunPositions(int argc, char** argv, const ToolContext& context) {
    Options options;
    Sink sink{context.out};
    int status = ParseCommandLine(argc, argv, context, options);
    if (status >= 0) return Finish(context, sink, status);

    Row header;
    if (options.events) {
        WriteEventsHeader(options.style, header);
    } else {
        WritePositionsHeader(options.style, header);
    }
    status = 0;
    if (Put(sink, header)) {
        if (options.events) {
            Events(sink, options);
        } else if (options.source == Source::Range) {
            PositionsOverRange(sink, options);
        } else if (options.source == Source::Input) {
            status = PositionsFromInput(sink, context, options);
        } else {
            PutPositions(sink, options.style, options.single);
        }
    }
    return Finish(context, sink, status);
}
