// korvel-positions' command line and standard input: any arguments and any input lines run to
// an exit status of 0, 1, 2 or 3 (no night) without a crash or a sanitizer report, a refusal
// is one line (two when the command line has the wrong shape, the second pointing to --help;
// with --night, a line for each night with nothing to see or date without a night),
// and every instant printed is a real date and time whose Julian day agrees with a day count
// of its own (the one below, not the program's), in time order wherever the tool steps
// through a range.
//
// Where the arguments are plain enough for this file to read them on its own, the instants
// printed are also those asked for: the typed instant, each step of a range, each line of
// standard input, events within their range.
//
// Input: the arguments separated by '|' on the first line, standard input after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sys/types.h>

#include "tools/positions/run.h"

namespace {

[[noreturn]] void Broken(const char* what, std::string_view line) {
    std::fprintf(stderr, "invariant broken: %s: '%.*s'\n", what, static_cast<int>(line.size()), line.data());
    std::abort();
}

// ---- an output that takes 64 KiB and then fails, so that no input runs for long --------------

char outText[1 << 16];
std::size_t outLength = 0;

// A cookie's write says "error" with 0 (a negative count would throw the stream's own
// bookkeeping off).
ssize_t CappedWrite(void*, const char* data, std::size_t size) {
    if (outLength + size > sizeof outText) return 0;
    std::memcpy(outText + outLength, data, size);
    outLength += size;
    return static_cast<ssize_t>(size);
}

// ---- the day count to check against: Fliegel and Van Flandern's, in integer arithmetic --------

int64_t JulianDayNumber(int64_t y, int64_t m, int64_t d) {
    return (1461 * (y + 4800 + (m - 14) / 12)) / 4 + (367 * (m - 2 - 12 * ((m - 14) / 12))) / 12 -
           (3 * ((y + 4900 + (m - 14) / 12) / 100)) / 4 + d - 32075;
}

bool Leap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (k >= text.size() || text[k] < '0' || text[k] > '9') return -1;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

struct Printed {
    int64_t utSeconds;  // from 0000-01-01, by the day count above
    double julianDay;
};

// "DD/MM/YYYY" and "HH:MM:SS[+HH:MM]", or "YYYY-MM-DDTHH:MM:SS(Z|+HH:MM)".
Printed CheckInstant(std::string_view date, std::string_view time, std::string_view line) {
    const bool iso = date.size() > 4 && date[4] == '-';
    const int y = Digits(date, iso ? 0 : 6, 4), m = Digits(date, iso ? 5 : 3, 2), d = Digits(date, iso ? 8 : 0, 2);
    if (date.size() != 10 || y < 0 || m < 1 || m > 12 || d < 1) Broken("a malformed date", line);
    static const int monthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d > monthDays[m] + (m == 2 && Leap(y))) Broken("no such calendar date", line);
    if (time.size() < 8) Broken("a malformed time", line);
    const int h = Digits(time, 0, 2), mi = Digits(time, 3, 2), s = Digits(time, 6, 2);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || time[2] != ':' || time[5] != ':') {
        Broken("no such time of day", line);
    }
    int64_t offset = 0;
    const std::string_view zone = time.substr(8);
    // Terrestrial Time (--tt) is said as " TT" wherever UT would be said by a Z or by nothing; its
    // Julian day is TT's, so the day count below holds for it as for UT.
    if (zone.size() == 6 || (zone.size() == 9 && zone[6] == ':')) {
        // A local mean time of old keeps its seconds: +00:53:28.
        const int seconds = zone.size() == 9 ? Digits(zone, 7, 2) : 0;
        offset = ((Digits(zone, 1, 2) * 60 + Digits(zone, 4, 2)) * 60 + seconds) * (zone[0] == '-' ? -1 : 1);
    } else if (zone != (iso ? "Z" : "") && zone != " TT") {
        Broken("a malformed zone", line);
    }
    const int64_t local = (JulianDayNumber(y, m, d) - JulianDayNumber(0, 1, 1)) * 86400 + (h * 60 + mi) * 60 + s;
    const int64_t ut = local - offset;
    const double jd = static_cast<double>(JulianDayNumber(0, 1, 1)) - 0.5 + static_cast<double>(ut) / 86400.0;
    return Printed{ut, jd};
}

// The instant and Julian day of one output line; false for lines that carry none.
// tableZone: the offset a table names in its title, "" for UT.
bool InstantOf(std::string_view line, std::string_view tableZone, Printed& p) {
    double jd = -1;
    std::string_view date, time;
    if (line.rfind("{\"date\":\"", 0) == 0) {
        date = line.substr(9, 10);
        const std::size_t t = line.find("\"time\":\"");
        const std::size_t end = t == std::string_view::npos ? t : line.find('"', t + 8);
        if (end == std::string_view::npos) Broken("JSON without its time", line);
        time = line.substr(t + 8, end - t - 8);
    } else if (line.rfind("{\"instant\":\"", 0) == 0) {
        const std::size_t end = line.find('"', 12);
        date = line.substr(12, 10);
        time = line.substr(23, end - 23);
    } else if (line.size() > 10 && (line[2] == '/' || line[4] == '-')) {
        const bool iso = line[4] == '-';
        const std::size_t dateEnd = iso ? 10 : line.find_first_of(", ");
        date = line.substr(0, dateEnd);
        // The table's time may stand after more than one blank.
        const std::size_t timeStart = iso ? 11 : line.find_first_not_of(' ', dateEnd + 1);
        if (dateEnd == std::string_view::npos || timeStart == std::string_view::npos) Broken("no time", line);
        std::size_t timeEnd = line.find_first_of(", ", timeStart);
        if (timeEnd != std::string_view::npos && line.substr(timeEnd, 4).rfind(" TT", 0) == 0) timeEnd += 3;
        time = line.substr(timeStart, timeEnd - timeStart);
        if (line.find(',') != std::string_view::npos) jd = std::strtod(line.data() + line.find(',', timeEnd) + 1, nullptr);
    } else {
        return false;
    }
    if (line[0] == '{') {
        const std::size_t at = line.find("\"jd\":");
        if (at == std::string_view::npos) Broken("JSON without its Julian day", line);
        jd = std::strtod(line.data() + at + 5, nullptr);
    }
    char zoned[40];
    const bool table = line[0] != '{' && line.find(',') == std::string_view::npos && date[4] != '-';
    if (table && !tableZone.empty() && time.size() + tableZone.size() < sizeof zoned) {
        std::memcpy(zoned, time.data(), time.size());
        std::memcpy(zoned + time.size(), tableZone.data(), tableZone.size());
        time = std::string_view(zoned, time.size() + tableZone.size());
    }
    p = CheckInstant(date, time, line);
    // 13 significant digits: a millionth of a day, well within a second.
    if (jd >= 0 && !(jd > p.julianDay - 5e-6 && jd < p.julianDay + 5e-6)) Broken("the Julian day is not the instant's", line);
    return true;
}

// The instants printed, once per instant: a CSV table has a row per moon, so only the rows of
// the first moon named count.
int64_t printed[4096];
std::size_t printedCount = 0;

std::string_view CsvMoon(std::string_view line) {
    std::size_t at = 0;
    const int skip = line[4] == '-' ? 2 : 3;  // instant,jd or date,time,jd
    for (int k = 0; k < skip && at != std::string_view::npos; ++k) at = line.find(',', at + 1);
    if (at == std::string_view::npos) return {};
    const std::size_t end = line.find(',', at + 1);
    return line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
}

// A calendar (--ics): lines that end in CR LF and hold at most 75 octets, and every date-time
// of its events a real date and time in UTC.
void CheckCalendar(std::string_view out) {
    while (!out.empty()) {
        const std::size_t end = out.find("\r\n");
        if (end == std::string_view::npos) {
            if (out.size() > 75) Broken("a calendar line cut off after 75 octets", out);
            return;  // cut by the output's end
        }
        const std::string_view line = out.substr(0, end);
        out.remove_prefix(end + 2);
        if (line.size() > 75 || line.find('\n') != std::string_view::npos) Broken("a calendar line of that size", line);
        for (std::string_view name : {"DTSTART:", "DTEND:", "DTSTAMP:"}) {
            if (line.rfind(name, 0) != 0) continue;
            const std::string_view value = line.substr(name.size());
            if (value.size() != 16 || value[8] != 'T' || value[15] != 'Z') Broken("a calendar date-time", line);
            char date[11], time[10];
            std::memcpy(date, value.data(), 4);
            date[4] = '-';
            std::memcpy(date + 5, value.data() + 4, 2);
            date[7] = '-';
            std::memcpy(date + 8, value.data() + 6, 2);
            for (int k = 0; k < 3; ++k) {
                std::memcpy(time + 3 * k, value.data() + 9 + 2 * k, 2);
                if (k < 2) time[3 * k + 2] = ':';
            }
            time[8] = 'Z';
            CheckInstant(std::string_view(date, 10), std::string_view(time, 9), line);
        }
    }
}

void CollectOutput(std::string_view out) {
    printedCount = 0;
    if (out.rfind("BEGIN:VCALENDAR\r\n", 0) == 0) {
        CheckCalendar(out);
        return;
    }
    std::string_view firstMoon, tableZone;
    bool planet = false;  // Jupiter's own rows: one an instant, no moon column
    while (!out.empty()) {
        const std::size_t end = out.find('\n');
        if (end == std::string_view::npos) break;  // a row cut by the output's end
        const std::string_view line = out.substr(0, end);
        out.remove_prefix(end + 1);
        if (line.rfind("Date (UT", 0) == 0) tableZone = line.substr(8, line.find(')') - 8);
        if (line.find(",jd,ra_deg,") != std::string_view::npos) planet = true;
        Printed p{};
        if (!InstantOf(line, tableZone, p)) continue;
        if (!planet && line[0] != '{' && line.find(',') != std::string_view::npos) {
            const std::string_view moon = CsvMoon(line);
            if (firstMoon.empty()) firstMoon = moon;
            if (moon != firstMoon) continue;
        }
        if (printedCount < sizeof printed / sizeof printed[0]) printed[printedCount++] = p.utSeconds;
    }
}

// ---- what was asked for, read here on its own for the plainest forms -----------------------

// "DD/MM/YYYY HH:MM:SS", "DD/MM/YYYY" or "YYYY-MM-DDTHH:MM:SSZ"; in seconds from 0000-01-01
// UT, the local offset applied to the first two. False for any other text.
bool Plain(std::string_view text, int64_t localOffset, int64_t& ut) {
    const bool iso = text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[19] == 'Z';
    const bool dmy = (text.size() == 19 || text.size() == 10) && text[2] == '/' && text[5] == '/';
    if (!iso && !dmy) return false;
    if (dmy && text.size() == 19 && (text[10] != ' ' || text[13] != ':' || text[16] != ':')) return false;
    if (iso && (text[13] != ':' || text[16] != ':')) return false;
    const int y = Digits(text, iso ? 0 : 6, 4), m = Digits(text, iso ? 5 : 3, 2), d = Digits(text, iso ? 8 : 0, 2);
    const bool timed = text.size() > 10;
    const int h = timed ? Digits(text, 11, 2) : 0, mi = timed ? Digits(text, 14, 2) : 0, s = timed ? Digits(text, 17, 2) : 0;
    static const int monthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > monthDays[m] + (m == 2 && Leap(y))) return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    ut = (JulianDayNumber(y, m, d) - JulianDayNumber(0, 1, 1)) * 86400 + (h * 60 + mi) * 60 + s - (iso ? 0 : localOffset);
    return ut >= 0 && ut < (JulianDayNumber(10000, 1, 1) - JulianDayNumber(0, 1, 1)) * 86400;
}

struct Asked {
    bool events = false, input = false, offsetKnown = true, help = false, joined = false;
    bool mutual = false;  // the mutual events: at their maxima, 30 days by default
    bool tt = false;  // instants in TT: "now" is the clock's Delta T on
    bool picture = false;  // --chart or --sky: a picture, not rows
    int64_t offset = 0;
    const char* from = nullptr;
    const char* to = nullptr;
    const char* step = nullptr;
    const char* single = nullptr;
    int singles = 0;
};

bool TakesValue(std::string_view a) {
    return a == "--from" || a == "--to" || a == "--step" || a == "--digits" || a == "--moon" || a == "--utc-offset" ||
           a == "--place" || a == "--jupiter-above" || a == "--sun-below" || a == "--chart" || a == "--sky" ||
           a == "--view" || a == "--size";
}

Asked Read(int argc, char** argv) {
    Asked a;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "--events") a.events = true;
        if (arg == "--mutual") a.mutual = true;
        // -h and -V, also at the head of a cluster of short options (-hV, -h022), as getopt has it.
        const bool shortHelp = arg.size() > 1 && arg[0] == '-' && (arg[1] == 'h' || arg[1] == 'V');
        if (arg == "--help" || arg == "--version" || shortHelp) a.help = true;
        // --option=value and the end of the options: left to the tool's own tests.
        if (arg == "--" || (arg.rfind("--", 0) == 0 && arg.find('=') != std::string_view::npos)) a.joined = true;
        // A date followed by its time in the next argument: left to the tool's own tests.
        const bool nextIsTime = k + 2 < argc && argv[k + 2][0] != '-' && std::strchr(argv[k + 2], ':') != nullptr;
        const bool hereIsTime = k + 1 < argc && argv[k + 1][0] != '-' && std::strchr(argv[k + 1], ':') != nullptr;
        if ((arg == "--from" || arg == "--to") && nextIsTime) a.joined = true;
        if (!arg.empty() && arg[0] != '-' && hereIsTime) a.joined = true;
        if (arg == "-") a.input = true;
        if (arg == "--tt") a.tt = true;
        if (arg.rfind("--chart", 0) == 0 || arg.rfind("--sky", 0) == 0) a.picture = true;
        if (arg.rfind("--utc-offset", 0) == 0) a.offsetKnown = false;
        // Local clocks, a night's range, a calendar: left to the tool's own tests.
        if (arg == "--local" || arg.rfind("--night", 0) == 0 || arg == "--ics") a.offsetKnown = false;
        if (TakesValue(arg) && k + 1 < argc) {
            const char* value = argv[++k];
            if (arg == "--from") a.from = value;
            if (arg == "--to") a.to = value;
            if (arg == "--step") a.step = value;
            if (arg == "--utc-offset") {
                const std::string_view v = value;
                a.offsetKnown = v.size() == 6 && (v[0] == '+' || v[0] == '-') && v[3] == ':' && Digits(v, 1, 2) >= 0 &&
                                Digits(v, 4, 2) >= 0;
                if (a.offsetKnown) a.offset = (Digits(v, 1, 2) * 60 + Digits(v, 4, 2)) * 60 * (v[0] == '-' ? -1 : 1);
            }
        } else if (arg.empty() || arg[0] != '-') {
            a.single = argv[k];
            ++a.singles;
        }
    }
    return a;
}

// The instants a successful run prints, where the arguments are plain enough to tell them.
void CheckAgainstArguments(int argc, char** argv, std::string_view in, bool complete, int64_t now) {
    const Asked a = Read(argc, argv);
    // A picture's instants are in its words: left to the tool's own tests.
    if (!a.offsetKnown || a.help || a.joined || a.picture) return;
    int64_t from = 0, to = 0;
    const int64_t nowFromYear0 = now + (JulianDayNumber(1970, 1, 1) - JulianDayNumber(0, 1, 1)) * 86400;
    if (a.events || a.mutual) {
        if (a.tt && a.from == nullptr) return;
        // Every event lies within the range asked for.
        const bool fromKnown = a.from == nullptr ? (from = nowFromYear0, true) : Plain(a.from, a.offset, from);
        if (!fromKnown || (a.to != nullptr && !Plain(a.to, a.offset, to))) return;
        if (a.to == nullptr) to = from + (a.mutual ? 30 : 2) * 86400;
        for (std::size_t k = 0; k < printedCount; ++k) {
            if (printed[k] < from || printed[k] > to) Broken("an event outside the range asked for", in);
        }
        return;
    }
    if (a.step != nullptr) {
        int64_t step = 0;
        const std::string_view s = a.step;
        const std::size_t c = s.find(':');
        if (c == std::string_view::npos || c == 0 || c > 6 || s.size() != c + 6 || s[c + 3] != ':') return;
        step = (Digits(s, 0, c) * 60 + Digits(s, c + 1, 2)) * 60 + Digits(s, c + 4, 2);
        if (a.from == nullptr || a.to == nullptr || !Plain(a.from, a.offset, from) || !Plain(a.to, a.offset, to)) return;
        for (std::size_t k = 0; k < printedCount; ++k) {
            if (printed[k] != from + static_cast<int64_t>(k) * step) Broken("a range instant off its step", in);
        }
        if (complete && (printedCount == 0 || printed[printedCount - 1] > to || to - printed[printedCount - 1] >= step)) {
            Broken("a range that stops before its end or runs past it", in);
        }
        return;
    }
    if (a.input) {
        // Standard input: each plain line is the instant printed for it, in turn.
        std::size_t k = 0;
        while (!in.empty() && k < printedCount) {
            const std::size_t end = in.find('\n');
            const std::string_view line = in.substr(0, end);
            in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
            if (line.empty()) continue;
            int64_t ut = 0;
            if (!Plain(line, a.offset, ut)) return;
            if (printed[k++] != ut) Broken("an instant of standard input printed as another", line);
        }
        return;
    }
    int64_t single = nowFromYear0;
    if (a.tt && a.single == nullptr) return;
    if (a.singles > 1 || (a.single != nullptr && !Plain(a.single, a.offset, single))) return;
    if (complete && (printedCount != 1 || printed[0] != single)) Broken("the instant printed is not the one asked for", in);
}

// With --night, status 0 may come with a line for each night with nothing to see and each
// date without a night, and status 3 with one for each date asked for: every one names its night.
void CheckNightLines(int status, std::string_view err) {
    if (status == 3 && err.empty()) Broken("status 3 without its night", err);
    while (!err.empty()) {
        const std::size_t end = err.find('\n');
        if (end == std::string_view::npos) Broken("a line without its end", err);
        const std::string_view line = err.substr(0, end);
        if (line.rfind("korvel-positions: ", 0) != 0 || line.find("night") == std::string_view::npos) {
            Broken("a line that names no night", line);
        }
        for (char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) Broken("a raw control byte in the message", line);
        }
        err.remove_prefix(end + 1);
    }
}

void CheckMessages(int status, std::string_view err, bool night) {
    if (status < 0 || status > 3) Broken("an exit status other than 0, 1, 2, 3", err);
    if (night && (status == 0 || status == 3)) {
        CheckNightLines(status, err);
        return;
    }
    if (status == 0) {
        if (!err.empty()) Broken("a message with status 0", err);
        return;
    }
    // One line, and for a command line of the wrong shape a second that points to --help.
    const std::size_t end = err.find('\n');
    const std::string_view rest = end == std::string_view::npos ? err : err.substr(end + 1);
    const bool usage = rest == "Try 'korvel-positions --help' for more information.\n";
    if (err.rfind("korvel-positions: ", 0) != 0 || end == std::string_view::npos || (!rest.empty() && !usage)) {
        Broken("not one line, nor a usage fault's two", err);
    }
    if (usage && status != 2) Broken("a usage fault with a status other than 2", err);
    for (char c : err.substr(0, end)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) Broken("a raw control byte in the message", err);
    }
    if (status == 1 && err.find("cannot write the output") == std::string_view::npos &&
        err.find("cannot write the picture") == std::string_view::npos) {
        Broken("status 1", err);
    }
    if (status == 3 && (usage || err.find("night") == std::string_view::npos)) Broken("status 3 without its night", err);
}

constexpr std::size_t kMaxArgs = 24;

// --visible writes few of the events it works through, and --mutual finds few outside the
// seasons, so the capped output does not bound a long range's run: its ranges of up to about a
// year are fuzzed, longer ones passed over.
bool LongWatch(int argc, char** argv, int64_t now) {
    bool visible = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        visible = visible || arg == "--visible" || arg == "--mutual";
    }
    if (!visible) return false;
    const Asked a = Read(argc, argv);
    if (a.joined) return true;
    if (a.to == nullptr) return false;  // 48 hours, or a night
    int64_t from = now + (JulianDayNumber(1970, 1, 1) - JulianDayNumber(0, 1, 1)) * 86400, to = 0;
    if ((a.from != nullptr && !Plain(a.from, 0, from)) || !Plain(a.to, 0, to)) return true;
    return to - from > 400 * 86400;
}

// A picture to a file: the fuzzer writes nothing but to its capped output, so a picture is
// fuzzed to standard output (-) only.
bool WritesAFile(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        for (std::string_view option : {"--chart", "--sky"}) {
            if (arg == option && (k + 1 >= argc || std::string_view(argv[k + 1]) != "-")) return true;
            if (arg.rfind(option, 0) == 0 && arg.size() > option.size() && arg.substr(option.size()) != "=-") return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static char args[4096];
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', size));
    const std::size_t argLength = newline != nullptr ? static_cast<std::size_t>(newline - bytes) : size;
    if (argLength >= sizeof args) return 0;
    std::memcpy(args, bytes, argLength);
    args[argLength] = '\0';
    char* argv[kMaxArgs + 2] = {const_cast<char*>("korvel-positions")};
    int argc = 1;
    for (char* word = args; argLength > 0 && argc <= static_cast<int>(kMaxArgs);) {
        char* bar = std::strchr(word, '|');
        if (bar != nullptr) *bar = '\0';
        argv[argc++] = word;
        if (bar == nullptr) break;
        word = bar + 1;
    }
    argv[argc] = nullptr;
    const int64_t now = 1777863721;  // 2026-05-04 03:02:01 UT
    if (LongWatch(argc, argv, now) || WritesAFile(argc, argv)) return 0;

    static char empty[1];
    const std::size_t inLength = newline != nullptr ? size - argLength - 1 : 0;
    std::FILE* in = fmemopen(inLength > 0 ? const_cast<char*>(newline + 1) : empty, inLength, "r");
    char* errText = nullptr;
    std::size_t errLength = 0;
    std::FILE* err = open_memstream(&errText, &errLength);
    outLength = 0;
    std::FILE* out = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, CappedWrite, nullptr, nullptr});
    if (in == nullptr || err == nullptr || out == nullptr) std::abort();

    // Two cores: ranges and event lists run on worker threads unless the input asks otherwise.
    const int status = RunPositions(argc, argv, ToolContext{in, out, err, now, 2});
    std::fclose(out);
    std::fclose(in);
    std::fclose(err);
    bool night = false;
    for (int k = 1; k < argc; ++k) night = night || std::string_view(argv[k]).rfind("--night", 0) == 0;
    CheckMessages(status, std::string_view(errText, errLength), night);
    CollectOutput(std::string_view(outText, outLength));
    // Events come in time order; a range steps forward.
    const Asked asked = Read(argc, argv);
    for (std::size_t k = 1; k < printedCount && (asked.events || asked.step != nullptr); ++k) {
        if (printed[k] < printed[k - 1]) Broken("instants out of order", std::string_view(bytes, size));
    }
    if (status != 2) {
        const std::string_view in(inLength > 0 ? newline + 1 : empty, inLength);
        CheckAgainstArguments(argc, argv, in, status == 0, now);
    }
    std::free(errText);
    return 0;
}
