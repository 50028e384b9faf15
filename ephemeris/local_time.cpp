#include "ephemeris/local_time.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ephemeris/civil_days.h"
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

// No zone changes its clocks twice within this: in the tz database of 2025 the closest two
// changes of one zone from 1800 to 2100 lie four days apart (Africa/Freetown, 1939).
constexpr int64_t kOneChange = 26 * 3600;

// The offsets in force around a local clock time: the pieces between localSeconds - 26 h and
// localSeconds + 26 h, at most three, each half of that span holding at most one change.
struct Pieces {
    Piece piece[3];
    int count = 0;
    int64_t end = 0;  // of the last piece (exclusive)
};

// The first second after from (whose offset is given) at which the offset differs, given that
// it differs at to.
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

bool FindPieces(int64_t localSeconds, Pieces& p) {
    static_assert(kOneChange >= kWidestOffset);
    const int64_t probe[3] = {localSeconds - kWidestOffset, localSeconds, localSeconds + kWidestOffset};
    int32_t offset[3];
    for (int k = 0; k < 3; ++k) {
        if (!LocalOffsetAt(probe[k], offset[k])) return false;
    }
    bool ok = true;
    p.piece[p.count++] = {probe[0], offset[0]};
    for (int k = 1; k < 3; ++k) {
        if (offset[k] == p.piece[p.count - 1].offset) continue;
        const int64_t change = NextChange(probe[k - 1], offset[k - 1], probe[k], ok);
        int32_t after = 0;
        ok = ok && LocalOffsetAt(change, after);
        p.piece[p.count++] = {change, after};
    }
    p.end = probe[2] + 1;
    return ok;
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

void ReadSystemTimeZone() { tzset(); }

FixedText<64> TimeZoneName() {
    std::string_view name;
    char link[512];
    if (const char* tz = std::getenv("TZ"); tz != nullptr) {
        name = tz;
        // An empty TZ is UTC to the C library.
        if (name.empty()) return FixedText<64>("UTC");
        if (name.front() == ':') name.remove_prefix(1);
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

// Whether text begins as a POSIX rule does: a zone's letters (three or more, or <...>) and
// then its offset from UT (std offset [dst ...], such as CET-1CEST,M3.5.0,M10.5.0/3).
bool LooksLikeRule(std::string_view text) {
    std::size_t k = 0;
    if (!text.empty() && text[0] == '<') {
        k = text.find('>');
        if (k == std::string_view::npos) return false;
        ++k;
    } else {
        while (k < text.size() && ((text[k] | 0x20) >= 'a' && (text[k] | 0x20) <= 'z')) ++k;
        if (k < 3) return false;
    }
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
}

const char* TimeZoneFault() {
    const char* tz = std::getenv("TZ");
    if (tz == nullptr || *tz == '\0') return nullptr;
    std::string_view name(tz);
    const bool file = name.front() == ':';
    if (file) name.remove_prefix(1);
    // As the C library looks: the file first (under TZDIR, else the zone folder), then a rule.
    char path[1024];
    const char* folder = std::getenv("TZDIR");
    if (folder == nullptr || *folder == '\0') folder = "/usr/share/zoneinfo";
    const int n = name.front() == '/'
                      ? std::snprintf(path, sizeof path, "%.*s", static_cast<int>(name.size()), name.data())
                      : std::snprintf(path, sizeof path, "%s/%.*s", folder, static_cast<int>(name.size()), name.data());
    if (n > 0 && static_cast<std::size_t>(n) < sizeof path && access(path, R_OK) == 0) return nullptr;
    if (!file && LooksLikeRule(name)) return nullptr;
    return "TZ names no time zone known here, and the C library would take it for UTC";
}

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
    int32_t here = 0, later = 0;
    if (!LocalOffsetAt(utSeconds, here) || !LocalOffsetAt(utSeconds + kOneChange, later)) return false;
    bool ok = true;
    const int64_t to = later == here ? utSeconds + kOneChange : NextChange(utSeconds, here, utSeconds + kOneChange, ok);
    if (!ok) return false;
    span = {utSeconds, to, here};
    offsetSeconds = here;
    return true;
}

LocalTimeReading UtFromLocal(int64_t localSeconds) {
    Pieces p;
    if (!FindPieces(localSeconds, p)) return Fault(kNoConversion);
    int found = 0;
    int64_t first = 0;
    for (int k = 0; k < p.count; ++k) {
        const int64_t t = localSeconds - p.piece[k].offset;
        const int64_t end = k + 1 < p.count ? p.piece[k + 1].start : p.end;
        if (t >= p.piece[k].start && t < end) {
            if (found++ == 0) first = t;
        }
    }
    if (found == 1) {
        LocalTimeReading r;
        r.seconds = first;
        return r;
    }
    // Which change skipped or repeated the time: the one whose clock readings span it.
    for (int k = 1; k < p.count; ++k) {
        const Piece& before = p.piece[k - 1];
        const Piece& after = p.piece[k];
        const int64_t a = after.start + before.offset, b = after.start + after.offset;
        if (localSeconds < (a < b ? a : b) || localSeconds >= (a < b ? b : a)) continue;
        LocalTimeReading r;
        r.ok = false;
        if (a < b) {
            SkippedMessage(r.fault, localSeconds, before, after);
        } else {
            RepeatedMessage(r.fault, localSeconds, before, after);
        }
        return r;
    }
    return Fault(kNoConversion);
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
