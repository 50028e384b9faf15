// Walks the instants or the events asked for and hands each row to the writer; the first
// failure to write ends the run. Ranges and long event lists are made in chunks on several
// threads and written in order; standard input is read and written by one thread.
#include "tools/positions/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ephemeris/civil_days.h"
#include "tools/positions/calendar.h"
#include "ephemeris/events/event_search.h"
#include "ephemeris/events/red_spot.h"
#include "tools/positions/jupiter_rows.h"
#include "tools/positions/line_reader.h"
#include "tools/positions/messages.h"
#include "tools/positions/nights.h"
#include "tools/positions/mutual_calendar.h"
#include "tools/positions/mutual_rows.h"
#include "tools/positions/ordered_chunks.h"
#include "tools/positions/pictures/pictures.h"
#include "tools/positions/row_writer.h"

namespace {

struct Sink {
    std::FILE* stream;
    bool failed = false;
    int error = 0;  // errno of the first failed write
};

void Failed(Sink& sink, int error) {
    sink.failed = true;
    sink.error = error;
}

// Large blocks go to the stream's file straight, past its buffer (what is buffered first),
// each in one call: copying them into the buffer, or cutting them into smaller writes, costs
// more than it saves (a file took a chunk whole about a fifth faster than in 64 KiB pieces).
constexpr std::size_t StraightBytes = 1 << 16;

bool WriteStraight(Sink& sink, int fd, const char* data, std::size_t size) {
    if (std::fflush(sink.stream) != 0) {
        Failed(sink, errno);
        return false;
    }
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Failed(sink, n < 0 ? errno : EIO);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// False once the output has failed (a full disk, a reader that went away).
bool PutBytes(Sink& sink, const char* data, std::size_t size) {
    if (sink.failed) return false;
    const int fd = size >= StraightBytes ? fileno(sink.stream) : -1;
    if (fd >= 0) return WriteStraight(sink, fd, data, size);
    if (std::fwrite(data, 1, size, sink.stream) != size || std::ferror(sink.stream)) Failed(sink, errno);
    return !sink.failed;
}

bool Put(Sink& sink, const Row& row) { return PutBytes(sink, row.chars, row.length); }

bool PutChunk(void* sink, const char* data, std::size_t size) {
    return PutBytes(*static_cast<Sink*>(sink), data, size);
}

// Runs a job of chunks on the threads asked for. Without the memory for its buffers, the
// run fails as a write would.
void RunChunks(Sink& sink, const ChunkJob& job, int threads) {
    if (!RunOrderedChunks(job, threads, ChunkSink{PutChunk, &sink}) && !sink.failed) Failed(sink, ENOMEM);
}

bool PutText(Sink& sink, const std::string& text) { return PutBytes(sink, text.data(), text.size()); }

bool PutPositions(Sink& sink, const Options& options, int64_t seconds) {
    Row row;
    if (options.jupiter) {
        row.length = static_cast<std::size_t>(WriteJupiterRow(*options.theory, options.style, seconds, row.chars) - row.chars);
    } else {
        WritePositionRow(*options.theory, options.style, seconds, row);
    }
    return Put(sink, row);
}

// What one instant's rows take at most: the moons', or the planet's.
std::size_t RowBytes(const Options& options) {
    return options.jupiter ? JupiterRowBytes(options.style) : InstantBytes(*options.theory, options.style);
}

char* RowsAt(const Options& options, int64_t first, int64_t step, int count, char* out) {
    if (!options.jupiter) return WritePositionRows(*options.theory, options.style, first, step, count, out);
    for (int k = 0; k < count; ++k) out = WriteJupiterRow(*options.theory, options.style, first + k * step, out);
    return out;
}

// ---- a range: chunks of instants -------------------------------------------------------------

// 1 MiB of room: for the model 1024 instants, a multiple of its lanes. On 14 threads a year
// to a file went out about a tenth faster in chunks of 1024 instants than of 512 (half the
// hand-overs); larger ones gained nothing more.
constexpr std::size_t ChunkBytes = 1 << 20;

int64_t InstantsPerChunk(const Options& options) {
    return static_cast<int64_t>(ChunkBytes / RowBytes(options) / 8 * 8);
}

std::size_t MakeInstants(const void* context, int64_t chunk, char* out, std::size_t) {
    const Options& options = *static_cast<const Options*>(context);
    const int64_t instants = (options.to - options.from) / options.stepSeconds + 1;
    const int64_t perChunk = InstantsPerChunk(options);
    const int64_t first = chunk * perChunk;
    const int64_t count = instants - first < perChunk ? instants - first : perChunk;
    const int64_t from = options.from + first * options.stepSeconds;
    return static_cast<std::size_t>(RowsAt(options, from, options.stepSeconds, static_cast<int>(count), out) - out);
}

void PositionsOverRange(Sink& sink, const Options& options) {
    const int64_t instants = (options.to - options.from) / options.stepSeconds + 1;
    const int64_t perChunk = InstantsPerChunk(options);
    ChunkJob job;
    job.chunks = (instants + perChunk - 1) / perChunk;
    job.capacity = static_cast<std::size_t>(perChunk) * RowBytes(options);
    job.make = MakeInstants;
    job.context = &options;
    RunChunks(sink, job, options.threads);
}

int FailRead(const ToolContext& context, int error) {
    std::fflush(context.out);
    std::fprintf(context.err, "korvel-positions: cannot read standard input: %s\n", std::strerror(error));
    return CannotReadOrWrite;
}

// What has been answered goes out: false once the output has failed.
bool FlushSink(Sink& sink) {
    if (sink.failed) return false;
    if (std::fflush(sink.stream) != 0) Failed(sink, errno);
    return !sink.failed;
}

int PositionsFromInput(Sink& sink, const ToolContext& context, const Options& options) {
    static LineReader reader;  // 64 KiB: kept off the stack
    StartLineReader(reader, context.in);
    for (;;) {
        // Before the reader waits for more, the answers so far go out: a script that writes an
        // instant and waits for its rows (a co-process) gets them. A file is never waited for.
        if (LineReaderMayWait(reader) && !FlushSink(sink)) return 0;
        std::string_view line;
        const LineResult result = ReadLine(reader, line);
        if (result == LineResult::End) return 0;
        if (result == LineResult::ReadError) return FailRead(context, reader.error);
        if (result != LineResult::Line) std::fflush(context.out);  // the rows before the message
        if (result == LineResult::TooLong) {
            return Fail(context.err, "line longer than 255 characters, starting", line.substr(0, 40), reader.number);
        }
        if (result == LineResult::HasNul) return Fail(context.err, "a NUL byte in the line", line, reader.number);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;  // a blank line
        int64_t seconds = 0;
        const std::string fault = ReadTypedInstant(line, options, seconds);
        if (!fault.empty()) {
            std::fflush(context.out);
            return Fail(context.err, fault.c_str(), line, reader.number);
        }
        if (!PutPositions(sink, options, seconds)) return 0;
    }
}

// ---- events: chunks of days -----------------------------------------------------------------


// The event's row, unless --visible leaves it out: false then.
bool EventRow(const Options& options, const MoonEvent& event, Row& row) {
    SkyAltitudes sky;
    if (options.hasPlace) {
        sky = AltitudesAt(event.seconds, options.site);
        if (options.visible && !IsVisible(sky, options.limits)) return false;
    }
    WriteEventRow(options.style, event, row, &sky);
    return true;
}

// The moons' events and, with --grs, the Red Spot's transits, in time order; at one second the
// moons' first.
struct AllEvents {
    EventSearch moons;
    RedSpotSearch spot;
    bool hasSpot = false;
    MoonEvent nextMoon, nextSpot;
    bool moonWaiting = false, spotWaiting = false;
};

void StartEvents(AllEvents& all, const Options& options, int64_t from, int64_t to) {
    StartEventSearch(all.moons, *options.theory, from, to, options.style.moons, false, options.contacts);
    all.moonWaiting = NextEvent(all.moons, all.nextMoon);
    all.hasSpot = options.hasSpot;
    if (!all.hasSpot) return;
    StartRedSpotSearch(all.spot, *options.theory, options.spot, from, to);
    all.spotWaiting = NextRedSpotTransit(all.spot, all.nextSpot);
}

bool NextOfAll(AllEvents& all, MoonEvent& event) {
    if (all.moonWaiting && (!all.spotWaiting || all.nextMoon.seconds <= all.nextSpot.seconds)) {
        event = all.nextMoon;
        all.moonWaiting = NextEvent(all.moons, all.nextMoon);
        return true;
    }
    if (!all.spotWaiting) return false;
    event = all.nextSpot;
    all.spotWaiting = NextRedSpotTransit(all.spot, all.nextSpot);
    return true;
}

// ---- lists of rows from a range, in chunks of days ------------------------------------------------

// Where a list's rows go, one by one: false stops the list (the output failed, or a chunk is full).
using RowPut = bool (*)(void* target, const Row& row);

// A list of rows made from a range of seconds: the events or the mutual events. Cut into chunks
// of days, its rows over the chunks are its rows over the range (the searches look past a
// chunk's ends as they need), so threads can make chunks side by side.
struct RowList {
    int64_t chunkSeconds;
    std::size_t chunkBytes;
    // Hands each row from..to to put, in order; false once put said stop.
    bool (*each)(const Options& options, int64_t from, int64_t to, RowPut put, void* target);
};

bool EachEvent(const Options& options, int64_t from, int64_t to, RowPut put, void* target) {
    AllEvents all;
    StartEvents(all, options, from, to);
    for (MoonEvent event; NextOfAll(all, event);) {
        Row row;
        if (EventRow(options, event, row) && !put(target, row)) return false;
    }
    return true;
}

// The event's row, unless --visible leaves it out (judged at its maximum): false then.
bool MutualRow(const Options& options, const MutualEvent& event, Row& row) {
    // With --night (and --nights), the events whose greatest phase falls in one of the nights.
    if (!WithinNights(options, event.maximum)) return false;
    MutualSkies skies;
    if (options.hasPlace) {
        skies = MutualSkiesAt(event, options.site);
        if (options.visible && !IsVisible(skies.maximum, options.limits)) return false;
    }
    WriteMutualRow(options.style, event, row, &skies);
    return true;
}

bool EachMutualEvent(const Options& options, int64_t from, int64_t to, RowPut put, void* target) {
    MutualSearch search;
    StartMutualSearch(search, *options.theory, from, to, options.style.moons,
                      options.allDepths ? 0.0 : DefaultMinimumPairDrop);
    for (MutualEvent event; NextMutualEvent(search, event);) {
        Row row;
        if (MutualRow(options, event, row) && !put(target, row)) return false;
    }
    return true;
}

// Eight days hold some 75 events of the four moons at most, 150 with shadows and eclipses; a
// month some tens of mutual events in their season, a few hundred bytes each: a chunk has room
// for thousands.
constexpr RowList eventList{8 * SecondsPerDay, 1 << 19, EachEvent};
constexpr RowList mutualList{32 * SecondsPerDay, 1 << 19, EachMutualEvent};

bool PutToSink(void* sink, const Row& row) { return Put(*static_cast<Sink*>(sink), row); }

// The seconds of chunk k of the range, chunks of length seconds each.
void ChunkRange(const Options& options, int64_t length, int64_t chunk, int64_t& from, int64_t& to) {
    from = options.from + chunk * length;
    to = options.to - from < length ? options.to : from + length - 1;
}

struct ListJob {
    const Options* options;
    const RowList* list;
};

// A chunk's rows into its room; one that does not fit is made again, row by row (direct).
struct ChunkRoom {
    char* out;
    std::size_t capacity, size;
    bool full;
};

bool PutToRoom(void* target, const Row& row) {
    ChunkRoom& room = *static_cast<ChunkRoom*>(target);
    if (room.capacity - room.size < row.length) {
        room.full = true;
        return false;
    }
    std::memcpy(room.out + room.size, row.chars, row.length);
    room.size += row.length;
    return true;
}

std::size_t MakeListChunk(const void* context, int64_t chunk, char* out, std::size_t capacity) {
    const ListJob& job = *static_cast<const ListJob*>(context);
    int64_t from = 0, to = 0;
    ChunkRange(*job.options, job.list->chunkSeconds, chunk, from, to);
    ChunkRoom room{out, capacity, 0, false};
    job.list->each(*job.options, from, to, PutToRoom, &room);
    return room.full ? capacity + 1 : room.size;
}

// Stands in for a chunk that did not fit, writing its rows one by one.
bool ListChunkDirect(const void* context, int64_t chunk, const ChunkSink& sink) {
    const ListJob& job = *static_cast<const ListJob*>(context);
    int64_t from = 0, to = 0;
    ChunkRange(*job.options, job.list->chunkSeconds, chunk, from, to);
    return job.list->each(*job.options, from, to, PutToSink, sink.sink);
}

void RunList(Sink& sink, const Options& options, const RowList& list) {
    const int64_t chunks = (options.to - options.from) / list.chunkSeconds + 1;
    if (options.threads <= 1 || chunks < 2) {
        list.each(options, options.from, options.to, PutToSink, &sink);
        return;
    }
    const ListJob context{&options, &list};
    ChunkJob job;
    job.chunks = chunks;
    job.capacity = list.chunkBytes;
    job.make = MakeListChunk;
    job.direct = ListChunkDirect;
    job.context = &context;
    RunChunks(sink, job, options.threads);
}

// ---- a calendar: chunks of days ----------------------------------------------------------------

// A month of events takes some 150 KiB with every phenomenon of the four moons; the search looks
// a day past each end of a chunk for the other ends, a sixteenth more work at this length.
constexpr int64_t CalendarChunkSeconds = 32 * SecondsPerDay;
constexpr std::size_t CalendarChunkBytes = 1 << 20;

// The chunk's events: the phenomena, or the mutual events.
std::string CalendarChunk(const Options& options, int64_t from, int64_t to) {
    return options.mutual ? MutualCalendarEvents(options, from, to) : CalendarEvents(options, from, to);
}

std::size_t MakeCalendar(const void* context, int64_t chunk, char* out, std::size_t capacity) {
    const Options& options = *static_cast<const Options*>(context);
    int64_t from = 0, to = 0;
    ChunkRange(options, CalendarChunkSeconds, chunk, from, to);
    const std::string text = CalendarChunk(options, from, to);
    if (text.size() > capacity) return capacity + 1;
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

bool CalendarDirect(const void* context, int64_t chunk, const ChunkSink& sink) {
    const Options& options = *static_cast<const Options*>(context);
    int64_t from = 0, to = 0;
    ChunkRange(options, CalendarChunkSeconds, chunk, from, to);
    return PutText(*static_cast<Sink*>(sink.sink), CalendarChunk(options, from, to));
}

void Calendar(Sink& sink, const Options& options) {
    if (!PutText(sink, CalendarHead(options))) return;
    ChunkJob job;
    job.chunks = (options.to - options.from) / CalendarChunkSeconds + 1;
    job.capacity = CalendarChunkBytes;
    job.make = MakeCalendar;
    job.direct = CalendarDirect;
    job.context = &options;
    RunChunks(sink, job, options.threads);
    PutText(sink, CalendarTail());
}

// ---- nights: each in turn ----------------------------------------------------------------------

void SayOnError(const ToolContext& context, const std::string& line) {
    if (line.empty()) return;
    std::fflush(context.out);
    std::fprintf(context.err, "korvel-positions: %s\n", line.c_str());
}

// The events of one night, counted, and without a sink only counted; with one, written between
// the night's start and end rows (all of them, or with --visible the visible ones).
bool NightEvents(Sink* sink, const Options& options, const Night& night, NightSights& sights) {
    Row row;
    if (sink != nullptr) {
        WriteNightRow(options.style, night.start, true, row);
        if (!Put(*sink, row)) return false;
    }
    // The moons' events, with their contacts when asked for, and the Red Spot's transits.
    AllEvents all;
    StartEvents(all, options, night.start, night.end - 1);
    for (MoonEvent event; NextOfAll(all, event);) {
        const SkyAltitudes sky = AltitudesAt(event.seconds, options.site);
        const bool visible = IsVisible(sky, options.limits);
        ++sights.events;
        sights.visible += visible;
        if (sink == nullptr || (options.visible && !visible)) continue;
        WriteEventRow(options.style, event, row, &sky);
        if (!Put(*sink, row)) return false;
    }
    if (sink == nullptr) return true;
    WriteNightRow(options.style, night.end, false, row);
    return Put(*sink, row);
}

// Whether Jupiter can be seen at one of the rows of the range, asked in turn until it can.
bool SeenAtARow(const Options& options) {
    for (int64_t at = options.from; at <= options.to; at += options.stepSeconds) {
        if (IsVisible(AltitudesAt(at, options.site), options.limits)) return true;
    }
    return false;
}

// Each night's rows in turn, and on standard error a line for each date without a night and
// each night with nothing to see. The range is set to each night as it comes.
void Nights(Sink& sink, const ToolContext& context, Options& options) {
    for (const Night& night : options.nights) {
        if (sink.failed) return;
        if (!night.ordinary) {
            SayOnError(context, night.none.CStr());
            continue;
        }
        NightSights sights;
        if (options.events) {
            if (!NightEvents(&sink, options, night, sights)) return;
        } else {
            if (options.style.format == Format::Table && !PutText(sink, NightLine(options, night) + "\n")) return;
            options.from = night.start;
            options.to = night.end - 1;
            PositionsOverRange(sink, options);
            sights.positions = SeenAtARow(options);
        }
        SayOnError(context, NothingToSee(options, night, sights));
    }
}

// Before a calendar of nights: the same lines, for what the calendar holds.
void SayWhatTheNightsHold(const ToolContext& context, const Options& options) {
    for (const Night& night : options.nights) {
        NightSights sights;
        if (night.ordinary) NightEvents(nullptr, options, night, sights);
        SayOnError(context, night.ordinary ? NothingToSee(options, night, sights) : std::string(night.none.CStr()));
    }
}

int Finish(const ToolContext& context, Sink& sink, int status) {
    if (std::fflush(context.out) != 0 && !sink.failed) Failed(sink, errno);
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

    if (options.picture != Picture::None) return RunPicture(options, context);
    if (options.calendar) {
        SayWhatTheNightsHold(context, options);
        Calendar(sink, options);
        return Finish(context, sink, 0);
    }
    Row header;
    if (options.mutual) {
        WriteMutualHeader(options.style, header);
    } else if (options.events) {
        WriteEventsHeader(options.style, header);
    } else if (options.jupiter) {
        WriteJupiterHeader(options.style, header);
    } else {
        WritePositionsHeader(*options.theory, options.style, header);
    }
    status = 0;
    if (Put(sink, header)) {
        if (options.mutual) {
            RunList(sink, options, mutualList);
        } else if (!options.nights.empty()) {
            Nights(sink, context, options);
        } else if (options.events) {
            RunList(sink, options, eventList);
        } else if (options.source == Source::Range) {
            PositionsOverRange(sink, options);
        } else if (options.source == Source::Input) {
            status = PositionsFromInput(sink, context, options);
        } else {
            PutPositions(sink, options, options.single);
        }
    }
    return Finish(context, sink, status);
}
