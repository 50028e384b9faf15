#include "ephemeris/time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ephemeris/civil_days.h"

namespace {

constexpr const char* kUnknown = "TZ names no time zone known here, and the C library would take it for UTC";
constexpr const char* kFolder = "TZ names a folder of time zones, not a zone, and the C library would take it for UTC";
constexpr const char* kNotZone =
    "TZ names a file that is not a compiled time zone, and the C library would take it for UTC";
constexpr const char* kUnreadable = "TZ names a zone file that cannot be read, and the C library would take it for UTC";
constexpr const char* kLeapSeconds =
    "TZ names a zone whose clock counts leap seconds (a right/ zone), which would put every time up to 27 s "
    "off: name the same zone without right/";
constexpr const char* kBadRule =
    "TZ is neither a time zone known here nor a whole rule such as CET-1CEST,M3.5.0,M10.5.0/3, and the C "
    "library would not read it as written";
constexpr const char* kNoDates =
    "TZ names summer time without saying when it starts and ends: add the two changes, as in "
    "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kSystemNotZone =
    "the system's time zone (/etc/localtime) is not a compiled time zone, and the C library would take it for UTC";
constexpr const char* kSystemLeapSeconds =
    "the system's time zone (/etc/localtime) counts leap seconds (a right/ zone), which would put every time up to "
    "27 s off: set TZ to the same zone without right/";

// Changes outside the instants computed, with two days' room for the widest offsets, do not
// bear on any reading.
constexpr int64_t kFirstChange = FirstInstantSeconds - 2 * SecondsPerDay;
constexpr int64_t kLastChange = LastInstantSeconds + 2 * SecondsPerDay;
// The weekdays of the Gregorian calendar repeat every 400 years: a rule's changes do too.
constexpr int64_t kRuleCycle = 400;

// The changes of a zone, fed in order, and the closest two of them.
struct ClosestChanges {
    bool any = false;
    int64_t last = 0;
    int64_t closest = ZoneNeverChanges;

    void Change(int64_t at) {
        if (at < kFirstChange || at > kLastChange || (any && at == last)) return;
        if (any && at - last < closest) closest = at - last;
        any = true;
        last = at;
    }
};

// ---- POSIX rules, as the C library reads them -----------------------------------------------

struct ChangeDate {
    char kind = 'M';  // J: day 1 to 365 without 29 February; D: day 0 to 365; M: month.week.weekday
    int day = 0, week = 0, month = 0;
    int32_t seconds = 2 * 3600;  // local time of day, in the time in force before the change
};

struct ZoneRule {
    int32_t standard = 0, summer = 0;  // seconds east of UT
    bool hasSummer = false, hasDates = false;
    ChangeDate start, end;
};

struct RuleText {
    std::string_view text;
    std::size_t at = 0;

    bool Ended() const { return at == text.size(); }
    bool Take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool Digit() const { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }
    // At most maxDigits digits, at least one.
    bool Number(int maxDigits, int& value) {
        if (!Digit()) return false;
        value = 0;
        for (int n = 0; n < maxDigits && Digit(); ++n) value = value * 10 + (text[at++] - '0');
        return !Digit();
    }
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Three or more letters, or <...> of three or more letters, digits and signs.
bool ReadName(RuleText& r) {
    const std::size_t from = r.at;
    if (r.Take('<')) {
        while (r.at < r.text.size() && (IsLetter(r.text[r.at]) || (r.text[r.at] >= '0' && r.text[r.at] <= '9') ||
                                        r.text[r.at] == '+' || r.text[r.at] == '-')) {
            ++r.at;
        }
        return r.at - from - 1 >= 3 && r.Take('>');
    }
    while (r.at < r.text.size() && IsLetter(r.text[r.at])) ++r.at;
    return r.at - from >= 3;
}

// [+-]hh[:mm[:ss]], hours up to maxHours; minus is the sign's meaning as written.
bool ReadClock(RuleText& r, int maxHours, int32_t& seconds) {
    const bool minus = r.Take('-');
    if (!minus) r.Take('+');
    int h = 0, m = 0, s = 0;
    if (!r.Number(maxHours > 99 ? 3 : 2, h) || h > maxHours) return false;
    if (r.Take(':') && (!r.Number(2, m) || m > 59 || (r.Take(':') && (!r.Number(2, s) || s > 59)))) return false;
    seconds = (minus ? -1 : 1) * ((h * 60 + m) * 60 + s);
    return true;
}

bool ReadDate(RuleText& r, ChangeDate& date) {
    if (r.Take('J')) {
        date.kind = 'J';
        if (!r.Number(3, date.day) || date.day < 1 || date.day > 365) return false;
    } else if (r.Take('M')) {
        date.kind = 'M';
        if (!r.Number(2, date.month) || date.month < 1 || date.month > 12 || !r.Take('.')) return false;
        if (!r.Number(1, date.week) || date.week < 1 || date.week > 5 || !r.Take('.')) return false;
        if (!r.Number(1, date.day) || date.day > 6) return false;
    } else {
        date.kind = 'D';
        if (!r.Number(3, date.day) || date.day > 365) return false;
    }
    // The time of day of a change reaches a week either way (RFC 8536's extension).
    return !r.Take('/') || ReadClock(r, 167, date.seconds);
}

// The whole text, as the C library reads it; offsets are written west of UT (EST5), stored east.
bool ReadRule(std::string_view text, ZoneRule& rule) {
    RuleText r{text};
    int32_t west = 0;
    if (!ReadName(r) || !ReadClock(r, 24, west)) return false;
    rule.standard = -west;
    if (r.Ended()) return true;
    rule.hasSummer = true;
    if (!ReadName(r)) return false;
    rule.summer = rule.standard + 3600;
    if (!r.Ended() && r.text[r.at] != ',') {
        if (!ReadClock(r, 24, west)) return false;
        rule.summer = -west;
    }
    if (r.Ended()) return true;
    if (!r.Take(',')) return false;
    // A comma with nothing after it gives no dates either.
    if (r.Ended()) return true;
    rule.hasDates = true;
    return ReadDate(r, rule.start) && r.Take(',') && ReadDate(r, rule.end) && r.Ended();
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The instant of the change in the given year. The C library counts every year before 1970
// from 1 January 1970, so that a rule changes no clock before then; done the same here.
int64_t ChangeAt(const ChangeDate& d, int64_t year, int32_t offsetBefore) {
    const int64_t jan1 = DaysFromCivil(year, 1, 1);
    int64_t day = 0;
    if (d.kind == 'J') {
        day = d.day - 1 + (IsLeapYear(year) && d.day >= 60 ? 1 : 0);
    } else if (d.kind == 'D') {
        day = d.day;
    } else {
        const int64_t first = DaysFromCivil(year, static_cast<unsigned>(d.month), 1);
        const int64_t next = d.month == 12 ? DaysFromCivil(year + 1, 1, 1)
                                           : DaysFromCivil(year, static_cast<unsigned>(d.month + 1), 1);
        const int64_t weekday = ((first + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
        int64_t dayOfMonth = (d.day - weekday + 7) % 7;
        for (int w = 1; w < d.week && dayOfMonth + 7 < next - first; ++w) dayOfMonth += 7;
        day = first - jan1 + dayOfMonth;
    }
    const int64_t base = year > 1970 ? jan1 * SecondsPerDay : 0;
    return base + day * SecondsPerDay + d.seconds - offsetBefore;
}

// The offset in force at t: each year of UT is judged by its own two changes, in either order
// (summer time over the new year in the south).
int32_t RuleOffsetAt(const ZoneRule& rule, int64_t t) {
    const int64_t year = CivilFromSeconds(t).year;
    const int64_t start = ChangeAt(rule.start, year, rule.standard);
    const int64_t end = ChangeAt(rule.end, year, rule.summer);
    const bool summer = start > end ? (t < end || t >= start) : (t >= start && t < end);
    return summer ? rule.summer : rule.standard;
}

// Feeds the rule's changes after `after`, for the years from..to.
void RuleChanges(const ZoneRule& rule, int64_t from, int64_t to, int64_t after, ClosestChanges& changes) {
    if (!rule.hasSummer || rule.summer == rule.standard) return;
    for (int64_t year = from; year <= to; ++year) {
        const int64_t begin = DaysFromCivil(year, 1, 1) * SecondsPerDay;
        const int64_t next = DaysFromCivil(year + 1, 1, 1) * SecondsPerDay;
        int64_t at[3] = {begin, ChangeAt(rule.start, year, rule.standard), ChangeAt(rule.end, year, rule.summer)};
        if (at[1] > at[2]) std::swap(at[1], at[2]);
        for (int k = 0; k < 3; ++k) {
            if (at[k] < begin || at[k] >= next || at[k] <= after || (k > 0 && at[k] == at[k - 1])) continue;
            if (RuleOffsetAt(rule, at[k]) != RuleOffsetAt(rule, at[k] - 1)) changes.Change(at[k]);
        }
    }
}

// ---- compiled zone files (RFC 8536) ---------------------------------------------------------

struct Header {
    char version = 0;
    uint32_t utCount = 0, standardCount = 0, leapCount = 0, timeCount = 0, typeCount = 0, charCount = 0;
};
constexpr std::size_t kHeaderSize = 44;

uint32_t Be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
int64_t Be64(const unsigned char* p) { return static_cast<int64_t>(uint64_t{Be32(p)} << 32 | Be32(p + 4)); }

bool ReadAt(int fd, off_t at, void* into, std::size_t size) {
    return at >= 0 && pread(fd, into, size, at) == static_cast<ssize_t>(size);
}

bool ReadHeader(int fd, off_t at, Header& h) {
    unsigned char b[kHeaderSize];
    if (!ReadAt(fd, at, b, sizeof b) || std::memcmp(b, "TZif", 4) != 0) return false;
    h.version = static_cast<char>(b[4]);
    uint32_t* counts[6] = {&h.utCount, &h.standardCount, &h.leapCount, &h.timeCount, &h.typeCount, &h.charCount};
    for (int k = 0; k < 6; ++k) *counts[k] = Be32(b + 20 + 4 * k);
    // A type per offset in force, its indicators for none or every type.
    return h.typeCount >= 1 && h.typeCount <= 256 && h.charCount >= 1 &&
           (h.standardCount == 0 || h.standardCount == h.typeCount) && (h.utCount == 0 || h.utCount == h.typeCount);
}

off_t DataSize(const Header& h, int timeSize) {
    return off_t{h.timeCount} * (timeSize + 1) + off_t{h.typeCount} * 6 + h.charCount +
           off_t{h.leapCount} * (timeSize + 4) + h.standardCount + h.utCount;
}

enum class FileStatus { Zone, Missing, Folder, NotZone, Unreadable, LeapSeconds };

// The transitions, in order, each fed where its offset differs from the one before.
bool TransitionChanges(int fd, off_t data, const Header& h, int timeSize, ClosestChanges& changes, int64_t& last) {
    unsigned char types[256 * 6];
    const off_t typesAt = data + off_t{h.timeCount} * (timeSize + 1);
    if (!ReadAt(fd, typesAt, types, h.typeCount * 6)) return false;
    int64_t previousTime = 0;
    uint32_t previousOffset = 0;
    constexpr uint32_t kChunk = 256;
    for (uint32_t from = 0; from < h.timeCount; from += kChunk) {
        const uint32_t n = h.timeCount - from < kChunk ? h.timeCount - from : kChunk;
        unsigned char times[kChunk * 8], indices[kChunk];
        if (!ReadAt(fd, data + off_t{from} * timeSize, times, n * timeSize)) return false;
        if (!ReadAt(fd, data + off_t{h.timeCount} * timeSize + from, indices, n)) return false;
        for (uint32_t k = 0; k < n; ++k) {
            const int64_t t = timeSize == 8 ? Be64(times + 8 * k) : static_cast<int32_t>(Be32(times + 4 * k));
            if (indices[k] >= h.typeCount || (from + k > 0 && t <= previousTime)) return false;
            const uint32_t offset = Be32(types + 6 * indices[k]);
            if (from + k == 0 || offset != previousOffset) changes.Change(t);
            previousTime = t;
            previousOffset = offset;
        }
    }
    last = previousTime;
    return true;
}

// The rule for the instants after the last transition: "\nRULE\n", RULE possibly empty.
bool FooterRule(int fd, off_t at, ZoneRule& rule, bool& has) {
    char text[512];
    const ssize_t n = pread(fd, text, sizeof text, at);
    if (n < 2 || text[0] != '\n') return false;
    const void* end = std::memchr(text + 1, '\n', static_cast<std::size_t>(n - 1));
    if (end == nullptr) return false;
    const std::string_view ruleText(text + 1, static_cast<std::size_t>(static_cast<const char*>(end) - text - 1));
    has = !ruleText.empty();
    return !has || (ReadRule(ruleText, rule) && (!rule.hasSummer || rule.hasDates));
}

FileStatus ReadZoneFile(int fd, ClosestChanges& changes) {
    struct stat s;
    if (fstat(fd, &s) != 0) return FileStatus::Unreadable;
    if (S_ISDIR(s.st_mode)) return FileStatus::Folder;
    if (!S_ISREG(s.st_mode)) return FileStatus::NotZone;
    Header h;
    if (!ReadHeader(fd, 0, h)) return FileStatus::NotZone;
    const bool leaps = h.leapCount > 0;
    off_t data = kHeaderSize;
    int timeSize = 4;
    if (h.version >= '2') {
        // The 64-bit data follow the 32-bit data, under a header of their own, and end in the
        // rule for the instants after them.
        const off_t second = kHeaderSize + DataSize(h, 4);
        if (!ReadHeader(fd, second, h)) return FileStatus::NotZone;
        data = second + kHeaderSize;
        timeSize = 8;
    }
    if (data + DataSize(h, timeSize) > s.st_size) return FileStatus::NotZone;
    // The C library moves such a clock by the leap seconds it lists; our instants count none.
    if (leaps || h.leapCount > 0) return FileStatus::LeapSeconds;
    ZoneRule rule;
    bool hasRule = false;
    if (timeSize == 8 && !FooterRule(fd, data + DataSize(h, 8), rule, hasRule)) return FileStatus::NotZone;
    int64_t last = kFirstChange;
    if (!TransitionChanges(fd, data, h, timeSize, changes, last)) return FileStatus::NotZone;
    // From the last transition on (or throughout, without any), the rule holds.
    if (hasRule && last <= kLastChange) {
        changes.Change(last);
        const int64_t from = last < 0 ? 1969 : CivilFromSeconds(last).year;
        RuleChanges(rule, from, from + kRuleCycle + 2, last, changes);
    }
    return FileStatus::Zone;
}

FileStatus OpenZoneFile(const char* path, ClosestChanges& changes) {
    // Without blocking: a FIFO of that name must not stop the program.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable;
    const FileStatus status = ReadZoneFile(fd, changes);
    close(fd);
    return status;
}

ZoneCheck Checked(const ClosestChanges& changes) {
    ZoneCheck check;
    check.closestChanges = changes.closest < 1 ? 1 : changes.closest;
    return check;
}

ZoneCheck Fault(const char* fault) {
    ZoneCheck check;
    check.fault = fault;
    return check;
}

}  // namespace

bool LooksLikeZoneRule(std::string_view text) {
    RuleText r{text};
    if (!ReadName(r)) return false;
    if (!r.Take('+')) r.Take('-');
    return r.Digit();
}

ZoneCheck CheckZoneRule(std::string_view text) {
    ZoneRule rule;
    if (!ReadRule(text, rule)) return Fault(kBadRule);
    // Without its changes, the C library takes summer time's dates from a zone file of its
    // choosing, or from the rules of one country.
    if (rule.hasSummer && !rule.hasDates) return Fault(kNoDates);
    ClosestChanges changes;
    RuleChanges(rule, 1969, 1970 + kRuleCycle + 2, kFirstChange, changes);
    return Checked(changes);
}

ZoneCheck CheckZoneFile(const char* path) {
    ClosestChanges changes;
    switch (OpenZoneFile(path, changes)) {
        case FileStatus::Zone: return Checked(changes);
        case FileStatus::Missing: return Fault(kUnknown);
        case FileStatus::Folder: return Fault(kFolder);
        case FileStatus::NotZone: return Fault(kNotZone);
        case FileStatus::Unreadable: return Fault(kUnreadable);
        case FileStatus::LeapSeconds: return Fault(kLeapSeconds);
    }
    return Fault(kNotZone);
}

ZoneCheck CheckTimeZone(const char* tz, const char* zoneFolder) {
    if (tz == nullptr) {
        // No zone file at all is UTC; one that cannot be followed is a fault like TZ's.
        const ZoneCheck system = CheckZoneFile("/etc/localtime");
        if (system.fault == kUnknown) return ZoneCheck{};
        if (system.fault == kLeapSeconds) return Fault(kSystemLeapSeconds);
        return system.fault == nullptr ? system : Fault(kSystemNotZone);
    }
    std::string_view name(tz);
    // A leading colon asks for a zone file; with nothing after it, or TZ empty, it is UTC.
    const bool file = !name.empty() && name.front() == ':';
    if (file) name.remove_prefix(1);
    if (name.empty()) return ZoneCheck{};
    char path[4096];
    const int n = name.front() == '/'
                      ? std::snprintf(path, sizeof path, "%.*s", static_cast<int>(name.size()), name.data())
                      : std::snprintf(path, sizeof path, "%s/%.*s", zoneFolder, static_cast<int>(name.size()), name.data());
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return Fault(kUnknown);
    // As the C library looks: the file first, then, when there is none to read, a rule.
    const ZoneCheck zone = CheckZoneFile(path);
    if (zone.fault == nullptr || zone.fault == kLeapSeconds || file || !LooksLikeZoneRule(name)) return zone;
    // A file there that is no zone (zone1970.tab) is named as such, unless the text is a rule.
    const ZoneCheck rule = CheckZoneRule(name);
    return rule.fault == nullptr || zone.fault == kUnknown ? rule : zone;
}
