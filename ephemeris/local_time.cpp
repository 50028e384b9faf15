#include "ephemeris/local_time.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ephemeris/civil_days.h"
#include "ephemeris/time_zone.h"
#include "text/message_text.h"

namespace {

constexpr const char* kNoConversion = "the C library cannot turn this instant into local time";
constexpr const char* kOutside = "outside the years 0000 to 9999 in UT (local time in the system's time zone)";

// Every zone's offset lies well within a day (the widest, Kiribati's, is 14 hours; local mean
// times before standard time stay within 12): a local clock time and its instant are never
// farther apart than this.
constexpr int64_t kWidestOffset = 26 * 3600;

// The offset in force from start on (until the next piece's start).
struct Piece {
    int64_t start;
    int32_t offset;
};

// Where the C library looks for a zone's name.
const char* ZoneFolder() {
    const char* folder = std::getenv("TZDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/usr/share/zoneinfo";
}

// The zone TZ names, as checked when it was last read; read once on first use otherwise.
ZoneCheck& Zone() {
    static ZoneCheck zone = CheckTimeZone(std::getenv("TZ"), ZoneFolder());
    return zone;
}

// Offsets probed this far apart change at most once in between, so that equal offsets at both
// ends hold throughout.
int64_t ChangeStep() {
    const int64_t closest = Zone().closestChanges;
    return closest < kWidestOffset ? closest : kWidestOffset;
}

// The first second after from (whose offset is given) at which the offset differs, given that
// it differs at to and changes only once in between.
int64_t NextChange(int64_t from, int32_t fromOffset, int64_t to, bool& ok) {
    while (to - from > 1) {
        const int64_t middle = from + (to - from) / 2;
        int32_t offset = 0;
        ok = ok && LocalOffsetAt(middle, offset);
        if (offset == fromOffset) {
            from = middle;
        } else {
            to = middle;
        }
    }
    return to;
}

// Calls visit(piece, end) for each piece of one offset that meets from..to (both included), in
// order, end being where the piece stops (exclusive; to + 1 for the last).
template <typename Visit>
bool WalkPieces(int64_t from, int64_t to, Visit visit) {
    const int64_t step = ChangeStep();
    Piece piece{from, 0};
    if (!LocalOffsetAt(from, piece.offset)) return false;
    bool ok = true;
    for (int64_t probe = from; probe < to;) {
        const int64_t next = to - probe > step ? probe + step : to;
        int32_t there = 0;
        if (!LocalOffsetAt(next, there)) return false;
        if (there == piece.offset) {
            probe = next;
            continue;
        }
        const int64_t change = NextChange(probe, piece.offset, next, ok);
        Piece after{change, 0};
        if (!ok || !LocalOffsetAt(change, after.offset)) return false;
        visit(piece, change);
        piece = after;
        probe = change;
    }
    visit(piece, to + 1);
    return true;
}

// "02:30" or, with seconds, "02:30:15".
void PutClock(FixedText<240>& out, int64_t localSeconds) {
    const int32_t s = CivilFromSeconds(localSeconds).secondOfDay;
    char text[32];
    if (s % 60 == 0) {
        std::snprintf(text, sizeof text, "%02d:%02d", s / 3600, s / 60 % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    }
    out.Append(text);
}

// "+02:00", "-04:30"; an odd local mean time keeps its seconds ("+00:53:28").
void PutOffset(FixedText<240>& out, int32_t offset) {
    const int32_t m = offset < 0 ? -offset : offset;
    char text[32];
    if (m % 60 == 0) {
        std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', m / 3600, m / 60 % 60);
    } else {
        std::snprintf(text, sizeof text, "%c%02d:%02d:%02d", offset < 0 ? '-' : '+', m / 3600, m / 60 % 60, m % 60);
    }
    out.Append(text);
}

// "02:30 does not exist on 29/03/2027 in Europe/Berlin" or "... happens twice on ...".
void PutWhen(FixedText<240>& out, int64_t localSeconds, const char* what) {
    const CivilTime c = CivilFromSeconds(localSeconds);
    char date[32];
    std::snprintf(date, sizeof date, " on %02u/%02u/%04lld in ", c.day, c.month, static_cast<long long>(c.year));
    out.Clear();
    PutClock(out, localSeconds);
    out.Append(what);
    out.Append(date);
    out.Append(TimeZoneName().View());
}

void SkippedMessage(FixedText<240>& out, int64_t localSeconds, const Piece& before, const Piece& after) {
    PutWhen(out, localSeconds, " does not exist");
    out.Append(": the clocks go from ");
    PutClock(out, after.start + before.offset);
    out.Append(" to ");
    PutClock(out, after.start + after.offset);
}

void RepeatedMessage(FixedText<240>& out, int64_t localSeconds, const Piece& before, const Piece& after) {
    PutWhen(out, localSeconds, " happens twice");
    out.Append(" (the clocks go back from ");
    PutClock(out, after.start + before.offset);
    out.Append(" to ");
    PutClock(out, after.start + after.offset);
    out.Append("): write ");
    PutClock(out, localSeconds);
    PutOffset(out, before.offset);
    out.Append(" for the first or ");
    PutClock(out, localSeconds);
    PutOffset(out, after.offset);
    out.Append(" for the second");
}

LocalTimeReading Fault(const char* text) {
    LocalTimeReading r;
    r.ok = false;
    r.fault.Assign(text);
    return r;
}

}  // namespace

void ReadSystemTimeZone() {
    Zone() = CheckTimeZone(std::getenv("TZ"), ZoneFolder());
    // A zone refused is never converted by; its file may be a FIFO that would block the reading.
    if (Zone().fault == nullptr) tzset();
}

FixedText<64> TimeZoneName() {
    std::string_view name;
    char link[512];
    if (const char* tz = std::getenv("TZ"); tz != nullptr) {
        name = tz;
        // An empty TZ is UTC to the C library.
        if (name.empty()) return FixedText<64>("UTC");
        if (name.front() == ':') name.remove_prefix(1);
        if (name.empty()) return FixedText<64>("UTC");
    } else {
        const ssize_t n = readlink("/etc/localtime", link, sizeof link);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return FixedText<64>("the system's time zone");
        name = std::string_view(link, static_cast<std::size_t>(n));
    }
    if (const std::size_t folder = name.rfind("zoneinfo/"); folder != std::string_view::npos) {
        name.remove_prefix(folder + 9);
    }
    // The name comes from the environment: shown with its control bytes escaped.
    char shown[64];
    ShowForMessage(name, shown, sizeof shown, 40);
    return FixedText<64>(shown);
}

const char* TimeZoneFault() { return Zone().fault; }

bool LocalOffsetAt(int64_t utSeconds, int32_t& offsetSeconds) {
    if constexpr (sizeof(std::time_t) < sizeof(int64_t)) {
        if (utSeconds < std::numeric_limits<std::time_t>::min() || utSeconds > std::numeric_limits<std::time_t>::max()) {
            return false;
        }
    }
    const std::time_t t = static_cast<std::time_t>(utSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    // The broken-down time counted back with the one civil conversion: no tm_gmtoff needed.
    const int64_t clock = DaysFromCivil(local.tm_year + int64_t{1900}, static_cast<unsigned>(local.tm_mon + 1),
                                        static_cast<unsigned>(local.tm_mday)) *
                              SecondsPerDay +
                          (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    const int64_t offset = clock - utSeconds;
    if (offset < -kWidestOffset || offset > kWidestOffset) return false;
    offsetSeconds = static_cast<int32_t>(offset);
    return true;
}

bool LocalOffsetAt(int64_t utSeconds, int32_t& offsetSeconds, LocalOffsetSpan& span) {
    if (utSeconds >= span.from && utSeconds < span.to) {
        offsetSeconds = span.offset;
        return true;
    }
    const int64_t step = ChangeStep();
    int32_t here = 0, later = 0;
    if (!LocalOffsetAt(utSeconds, here) || !LocalOffsetAt(utSeconds + step, later)) return false;
    bool ok = true;
    const int64_t to = later == here ? utSeconds + step : NextChange(utSeconds, here, utSeconds + step, ok);
    if (!ok) return false;
    span = {utSeconds, to, here};
    offsetSeconds = here;
    return true;
}

LocalTimeReading UtFromLocal(int64_t localSeconds) {
    // Every instant whose clock shows localSeconds lies within the widest offset of it.
    int found = 0;
    int64_t first = 0;
    bool spanned = false, any = false;
    Piece previous{}, before{}, after{};
    const bool ok = WalkPieces(localSeconds - kWidestOffset, localSeconds + kWidestOffset,
                               [&](const Piece& piece, int64_t end) {
        const int64_t t = localSeconds - piece.offset;
        if (t >= piece.start && t < end && found++ == 0) first = t;
        // The change whose clock readings hold the time skipped or repeated it.
        const int64_t a = piece.start + previous.offset, b = piece.start + piece.offset;
        if (any && !spanned && localSeconds >= (a < b ? a : b) && localSeconds < (a < b ? b : a)) {
            spanned = true;
            before = previous;
            after = piece;
        }
        previous = piece;
        any = true;
    });
    if (!ok) return Fault(kNoConversion);
    if (found == 1) {
        LocalTimeReading r;
        r.seconds = first;
        return r;
    }
    if (!spanned) return Fault(kNoConversion);
    LocalTimeReading r;
    r.ok = false;
    const int64_t a = after.start + before.offset, b = after.start + after.offset;
    if (a < b) {
        SkippedMessage(r.fault, localSeconds, before, after);
    } else {
        RepeatedMessage(r.fault, localSeconds, before, after);
    }
    return r;
}

LocalTimeReading ReadLocalInstant(std::string_view text, int64_t nowSeconds) {
    const InstantReading typed = ReadInstant(text, nowSeconds);
    if (typed.fault != nullptr) return Fault(typed.fault);
    if (!typed.localClock) {
        LocalTimeReading r;
        r.seconds = typed.seconds;
        return r;
    }
    LocalTimeReading r = UtFromLocal(typed.seconds);
    if (r.ok && (r.seconds < FirstInstantSeconds || r.seconds > LastInstantSeconds)) return Fault(kOutside);
    return r;
}
