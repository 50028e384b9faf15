// korvel-positions: the moon positions as numbers, for observers who script their planning.
// It streams: one fixed row buffer, buffered stdout, no allocation per row, so a table of
// millions of instants goes through a pipe in constant memory.
#include <cerrno>
#include <cmath>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"

namespace {

constexpr int BadInput = 2;
constexpr double Pi = 3.141592653589793;

const char usageText[] =
    "usage: korvel-positions [options] [DD/MM/YYYY [HH:MM:SS]]\n"
    "       korvel-positions [options] --from DD/MM/YYYY[ HH:MM:SS] --to DD/MM/YYYY[ HH:MM:SS]\n"
    "                        --step HH:MM:SS\n"
    "       korvel-positions [options] -\n"
    "\n"
    "Prints where Io, Europa, Ganymede and Callisto stand beside Jupiter: the offset west (+)\n"
    "or east of Jupiter's centre and north (+) or south of it, in Jupiter equatorial radii, the\n"
    "angle from inferior conjunction in degrees, the orbit radius, and whether the moon is in\n"
    "transit (in front of the disk), occulted (behind it) or clear.\n"
    "\n"
    "All instants are Universal Time (UT): without a date the computer's clock is read in UTC,\n"
    "and typed instants are taken as UT, not local time.\n"
    "\n"
    "  DD/MM/YYYY [HH:MM:SS]   one instant (the time is 00:00:00 when left out)\n"
    "  --from, --to, --step    a table over a range, both ends included; the step may exceed\n"
    "                          24 hours (for example 48:00:00)\n"
    "  -                       read instants from standard input, one DD/MM/YYYY HH:MM:SS a line\n"
    "  --csv                   comma-separated rows:\n"
    "                          date,time,jd,moon,west,north,angle_deg,radius,state\n"
    "  --json                  one JSON object per instant per line\n"
    "  --digits N              significant digits of the numbers, 1 to 17 (default 6; 17 gives\n"
    "                          the computed values exactly); the Julian day keeps at least 13\n"
    "  --help                  this text\n"
    "  --version               the program's version\n"
    "\n"
    "Bad input gets a one-line message on standard error and exit status 2.\n";

enum class Format { Table, Csv, Json };
enum class Source { Now, Single, Range, Input };

struct Options {
    Format format = Format::Table;
    Source source = Source::Now;
    int digits = 6;
    ObservationInstant single;
    ObservationInstant from;
    ObservationInstant to;
    int64_t stepSeconds = 0;
    bool haveFrom = false, haveTo = false, haveStep = false;
    const char* toText = "";
};

// ---- reading the command line and standard input -----------------------------------------

// Reports bad input in one line and names the text that was wrong.
int Fail(const char* what, std::string_view text, long line = 0) {
    std::fflush(stdout);
    if (line > 0) {
        std::fprintf(stderr, "korvel-positions: standard input line %ld: %s '%.*s'\n", line,
                     what, static_cast<int>(text.size()), text.data());
    } else {
        std::fprintf(stderr, "korvel-positions: %s '%.*s'\n", what,
                     static_cast<int>(text.size()), text.data());
    }
    return BadInput;
}

// A decimal field of 1 to maxDigits digits, nothing else.
bool ParseField(std::string_view text, int maxDigits, int64_t& value) {
    if (text.empty() || text.size() > static_cast<std::size_t>(maxDigits)) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Splits "a<sep>b<sep>c" into three parts; false unless there are exactly three.
bool SplitThree(std::string_view text, char sep, std::string_view part[3]) {
    for (int k = 0; k < 2; ++k) {
        std::size_t at = text.find(sep);
        if (at == std::string_view::npos) return false;
        part[k] = text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    part[2] = text;
    return part[2].find(sep) == std::string_view::npos;
}

// hours may have up to hourDigits digits and reach maxHour; minutes and seconds stop at 59.
bool ParseClock(std::string_view text, int hourDigits, int64_t maxHour, int64_t field[3]) {
    std::string_view part[3];
    if (!SplitThree(text, ':', part)) return false;
    if (!ParseField(part[0], hourDigits, field[0]) || !ParseField(part[1], 2, field[1]) ||
        !ParseField(part[2], 2, field[2])) {
        return false;
    }
    return field[0] <= maxHour && field[1] <= 59 && field[2] <= 59;
}

// Returns null for a good date, else what is wrong with it.
const char* ParseDate(std::string_view text, ObservationInstant& instant) {
    std::string_view part[3];
    int64_t d = 0, m = 0, y = 0;
    if (!SplitThree(text, '/', part) || !ParseField(part[0], 2, d) ||
        !ParseField(part[1], 2, m) || !ParseField(part[2], 4, y)) {
        return "malformed date (expected DD/MM/YYYY, year 0 to 9999)";
    }
    instant.day = static_cast<uint16_t>(d);
    instant.month = static_cast<uint16_t>(m);
    instant.year = static_cast<uint16_t>(y);
    if (!IsValidDate(instant.day, instant.month, instant.year)) return "no such calendar date";
    return nullptr;
}

bool ParseTime(std::string_view text, ObservationInstant& instant) {
    int64_t field[3];
    if (!ParseClock(text, 2, 23, field)) return false;
    instant.hour = static_cast<uint16_t>(field[0]);
    instant.minute = static_cast<uint16_t>(field[1]);
    instant.second = static_cast<uint16_t>(field[2]);
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// "DD/MM/YYYY" or "DD/MM/YYYY HH:MM:SS"; returns 0 or the status of the reported error.
int ParseInstantText(std::string_view text, ObservationInstant& instant, long line = 0) {
    text = Trim(text);
    std::size_t gap = text.find_first_of(" \t");
    std::string_view date = text.substr(0, gap);
    std::string_view time = gap == std::string_view::npos ? "" : Trim(text.substr(gap));
    if (const char* fault = ParseDate(date, instant)) return Fail(fault, date, line);
    instant.hour = instant.minute = instant.second = 0;
    if (!time.empty() && !ParseTime(time, instant)) {
        return Fail("malformed time (expected HH:MM:SS)", time, line);
    }
    return 0;
}

int ParseStep(std::string_view text, int64_t& seconds) {
    int64_t field[3];
    if (!ParseClock(text, 6, 999999, field)) return Fail("malformed step (expected HH:MM:SS)", text);
    seconds = (field[0] * 60 + field[1]) * 60 + field[2];
    if (seconds == 0) return Fail("invalid step (a step of zero never advances)", text);
    return 0;
}

int ParseDigits(std::string_view text, int& digits) {
    int64_t value = 0;
    if (!ParseField(text, 2, value) || value < 1 || value > 17) {
        return Fail("invalid --digits (expected 1 to 17)", text);
    }
    digits = static_cast<int>(value);
    return 0;
}

bool LooksLikeTime(const char* arg) {
    return arg != nullptr && arg[0] != '-' && std::strchr(arg, ':') != nullptr;
}

// ---- calendar stepping in whole seconds ----------------------------------------------------

// Days since 1 March of year 0 on the Gregorian calendar; exact integer arithmetic.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = y / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

int64_t SecondsOf(const ObservationInstant& t) {
    int64_t days = DaysFromCivil(t.year, t.month, t.day);
    return days * 86400 + (t.hour * 60 + t.minute) * 60 + t.second;
}

// The inverse of SecondsOf for the non-negative counts the range ends give.
ObservationInstant InstantOf(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    int64_t era = days / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    int64_t d = dayOfYear - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yearOfEra + era * 400 + (m <= 2);
    ObservationInstant t;
    t.day = static_cast<uint16_t>(d);
    t.month = static_cast<uint16_t>(m);
    t.year = static_cast<uint16_t>(y);
    t.hour = static_cast<uint16_t>(rest / 3600);
    t.minute = static_cast<uint16_t>(rest / 60 % 60);
    t.second = static_cast<uint16_t>(rest % 60);
    return t;
}

// ---- writing rows --------------------------------------------------------------------------

// One row's characters; every row fits with room to spare (four moons of 17-digit numbers).
struct Row {
    char chars[1024];
    std::size_t length = 0;

    void Add(std::string_view text) {
        std::size_t n = text.size() < sizeof chars - length ? text.size() : sizeof chars - length;
        std::memcpy(chars + length, text.data(), n);
        length += n;
    }
    void Number(double value, int digits) {
        auto result = std::to_chars(chars + length, chars + sizeof chars, value,
                                    std::chars_format::general, digits);
        if (result.ec == std::errc()) length = static_cast<std::size_t>(result.ptr - chars);
    }
    // Right-aligned in width columns (left as is when wider).
    void Padded(double value, int digits, std::size_t width) {
        char text[40];
        auto result = std::to_chars(text, text + sizeof text, value,
                                    std::chars_format::general, digits);
        std::size_t n = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text) : 0;
        for (std::size_t k = n; k < width; ++k) Add(" ");
        Add(std::string_view(text, n));
    }
    void Text(std::string_view text, std::size_t width) {
        Add(text);
        for (std::size_t k = text.size(); k < width; ++k) Add(" ");
    }
};

struct Output {
    Format format;
    int digits;
    int jdDigits;
    std::size_t width;  // of a number column in the table
    bool failed = false;
};

const char* StateOf(const MoonEphemeris& e, int i) {
    double west = e.westOffset[i];
    double north = e.northOffset[i];
    if (west * west + north * north >= 1) return "clear";
    return std::cos(e.orbitAngle[i]) >= 0 ? "transit" : "occulted";
}

double AngleDegrees(const MoonEphemeris& e, int i) { return e.orbitAngle[i] * 180.0 / Pi; }

void CsvRows(Row& row, const Output& out, const InstantTexts& texts, double jd,
             const MoonEphemeris& e) {
    // The instant's columns are the same on its four rows: formatted once, copied.
    Row prefix;
    prefix.Add(texts.dateText.View());
    prefix.Add(",");
    prefix.Add(texts.timeText.View());
    prefix.Add(",");
    prefix.Number(jd, out.jdDigits);
    prefix.Add(",");
    for (int i = 1; i <= 4; ++i) {
        row.Add(std::string_view(prefix.chars, prefix.length));
        row.Add(moonNames[i]);
        const double values[4] = {e.westOffset[i], e.northOffset[i], AngleDegrees(e, i),
                                  e.orbitRadius[i]};
        for (double v : values) {
            row.Add(",");
            row.Number(v, out.digits);
        }
        row.Add(",");
        row.Add(StateOf(e, i));
        row.Add("\n");
    }
}

void JsonRow(Row& row, const Output& out, const InstantTexts& texts, double jd,
             const MoonEphemeris& e) {
    row.Add("{\"date\":\"");
    row.Add(texts.dateText.View());
    row.Add("\",\"time\":\"");
    row.Add(texts.timeText.View());
    row.Add("\",\"jd\":");
    row.Number(jd, out.jdDigits);
    row.Add(",\"moons\":[");
    for (int i = 1; i <= 4; ++i) {
        row.Add(i == 1 ? "{\"moon\":\"" : ",{\"moon\":\"");
        row.Add(moonNames[i]);
        row.Add("\",\"west\":");
        row.Number(e.westOffset[i], out.digits);
        row.Add(",\"north\":");
        row.Number(e.northOffset[i], out.digits);
        row.Add(",\"angle_deg\":");
        row.Number(AngleDegrees(e, i), out.digits);
        row.Add(",\"radius\":");
        row.Number(e.orbitRadius[i], out.digits);
        row.Add(",\"state\":\"");
        row.Add(StateOf(e, i));
        row.Add("\"}");
    }
    row.Add("]}\n");
}

void TableHeader(Row& row, const Output& out) {
    row.Text("Date (UT)", 11);
    row.Text("Time", 9);
    row.Text("Moon", 9);
    const char* titles[4] = {"West/East", "North/South", "Angle(deg)", "Radius"};
    std::size_t widths[4] = {out.width + 2, out.width + 2, out.width, out.width};
    for (int k = 0; k < 4; ++k) {
        std::size_t n = std::strlen(titles[k]);
        for (std::size_t c = n; c < widths[k] + 2; ++c) row.Add(" ");
        row.Add(titles[k]);
    }
    row.Add("  State\n");
}

void TableRows(Row& row, const Output& out, const InstantTexts& texts, const MoonEphemeris& e) {
    for (int i = 1; i <= 4; ++i) {
        row.Text(i == 1 ? texts.dateText.View() : "", 11);
        row.Text(i == 1 ? texts.timeText.View() : "", 9);
        row.Text(moonNames[i], 9);
        row.Add("  ");
        row.Padded(std::fabs(e.westOffset[i]), out.digits, out.width);
        row.Add(e.westOffset[i] >= 0 ? " W" : " E");
        row.Add("  ");
        row.Padded(std::fabs(e.northOffset[i]), out.digits, out.width);
        row.Add(e.northOffset[i] >= 0 ? " N" : " S");
        row.Add("  ");
        row.Padded(AngleDegrees(e, i), out.digits, out.width);
        row.Add("  ");
        row.Padded(e.orbitRadius[i], out.digits, out.width);
        row.Add("  ");
        row.Add(StateOf(e, i));
        row.Add("\n");
    }
}

// Writes one instant; false once standard output has failed (a closed pipe, a full disk).
bool Emit(Output& out, const ObservationInstant& t) {
    MoonEphemeris e;
    MoonModelDetail detail;
    ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e, &detail);
    InstantTexts texts;
    FormatDateText(t, texts);
    FormatTimeText(t, texts);
    Row row;
    if (out.format == Format::Csv) CsvRows(row, out, texts, detail.julianDay, e);
    if (out.format == Format::Json) JsonRow(row, out, texts, detail.julianDay, e);
    if (out.format == Format::Table) TableRows(row, out, texts, e);
    std::fwrite(row.chars, 1, row.length, stdout);
    out.failed = std::ferror(stdout) != 0;
    return !out.failed;
}

void Header(Output& out) {
    Row row;
    if (out.format == Format::Csv) row.Add("date,time,jd,moon,west,north,angle_deg,radius,state\n");
    if (out.format == Format::Table) TableHeader(row, out);
    std::fwrite(row.chars, 1, row.length, stdout);
}

// ---- the sources of instants ---------------------------------------------------------------

ObservationInstant ClockNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    ObservationInstant t;
    t.day = static_cast<uint16_t>(utc.tm_mday);
    t.month = static_cast<uint16_t>(utc.tm_mon + 1);
    t.year = static_cast<uint16_t>(utc.tm_year + 1900);
    t.hour = static_cast<uint16_t>(utc.tm_hour);
    t.minute = static_cast<uint16_t>(utc.tm_min);
    // A leap second's 60 is read as 59: the model's day has 86400 seconds.
    t.second = static_cast<uint16_t>(utc.tm_sec > 59 ? 59 : utc.tm_sec);
    return t;
}

void EmitRange(Output& out, const Options& options) {
    int64_t at = SecondsOf(options.from);
    int64_t end = SecondsOf(options.to);
    while (Emit(out, InstantOf(at)) && end - at >= options.stepSeconds) {
        at += options.stepSeconds;
    }
}

int EmitInput(Output& out) {
    char line[256];
    long number = 0;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        ++number;
        std::size_t length = std::strlen(line);
        if (length == sizeof line - 1 && line[length - 1] != '\n' && !std::feof(stdin)) {
            return Fail("line too long, starting", std::string_view(line, 20), number);
        }
        std::string_view text = Trim(std::string_view(line, length));
        if (text.empty()) continue;
        ObservationInstant t;
        if (int status = ParseInstantText(text, t, number)) return status;
        if (!Emit(out, t)) return 0;
    }
    return 0;
}

// ---- the command line ----------------------------------------------------------------------

// Takes an instant from argv[k] and, when the next argument is a time, from that one too.
int TakeInstant(int argc, char** argv, int& k, ObservationInstant& instant) {
    if (int status = ParseInstantText(argv[k], instant)) return status;
    bool hasTime = std::string_view(argv[k]).find(':') != std::string_view::npos;
    if (!hasTime && k + 1 < argc && LooksLikeTime(argv[k + 1])) {
        ++k;
        if (!ParseTime(argv[k], instant)) return Fail("malformed time (expected HH:MM:SS)", argv[k]);
    }
    return 0;
}

int TakeValue(int argc, char** argv, int& k, const char*& value) {
    if (k + 1 >= argc) return Fail("missing value after", argv[k]);
    value = argv[++k];
    return 0;
}

// Options with a value: --from, --to, --step, --digits (also as --digits=N).
int ValueOption(int argc, char** argv, int& k, Options& options) {
    std::string_view arg = argv[k];
    const char* value = nullptr;
    if (arg.rfind("--digits=", 0) == 0) return ParseDigits(arg.substr(9), options.digits);
    if (int status = TakeValue(argc, argv, k, value)) return status;
    if (arg == "--digits") return ParseDigits(value, options.digits);
    if (arg == "--step") {
        options.haveStep = true;
        return ParseStep(value, options.stepSeconds);
    }
    bool isFrom = arg == "--from";
    (isFrom ? options.haveFrom : options.haveTo) = true;
    if (!isFrom) options.toText = value;
    return TakeInstant(argc, argv, k, isFrom ? options.from : options.to);
}

bool IsValueOption(std::string_view arg) {
    return arg == "--from" || arg == "--to" || arg == "--step" || arg == "--digits" ||
           arg.rfind("--digits=", 0) == 0;
}

// Returns -1 to go on, or the exit status (0 after --help / --version).
int ParseArgument(int argc, char** argv, int& k, Options& options) {
    std::string_view arg = argv[k];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
        std::fputs(arg == "--version" ? "KORVEL 4.0\n" : usageText, stdout);
        return 0;
    }
    if (arg == "--csv" || arg == "--json") {
        options.format = arg == "--csv" ? Format::Csv : Format::Json;
        return -1;
    }
    if (IsValueOption(arg)) {
        int status = ValueOption(argc, argv, k, options);
        return status != 0 ? status : -1;
    }
    if (options.source != Source::Now) return Fail("unexpected argument", arg);
    if (arg == "-") {
        options.source = Source::Input;
        return -1;
    }
    if (arg.size() > 1 && arg[0] == '-') return Fail("unknown option (try --help)", arg);
    options.source = Source::Single;
    int status = TakeInstant(argc, argv, k, options.single);
    return status != 0 ? status : -1;
}

int CheckRange(Options& options) {
    bool any = options.haveFrom || options.haveTo || options.haveStep;
    if (!any) return 0;
    if (!(options.haveFrom && options.haveTo && options.haveStep)) {
        const char* missing = !options.haveFrom ? "--from" : !options.haveTo ? "--to" : "--step";
        return Fail("a range needs --from, --to and --step; missing", missing);
    }
    if (options.source != Source::Now) {
        return Fail("a range takes no other instant, yet got another besides", "--from");
    }
    if (SecondsOf(options.from) > SecondsOf(options.to)) {
        return Fail("the range ends before it starts: --to is earlier than --from", options.toText);
    }
    options.source = Source::Range;
    return 0;
}

int ParseCommandLine(int argc, char** argv, Options& options) {
    for (int k = 1; k < argc; ++k) {
        int status = ParseArgument(argc, argv, k, options);
        if (status >= 0) return status;
    }
    int status = CheckRange(options);
    return status != 0 ? status : -1;
}

int Finish(const Output& out, int status) {
    if (std::fflush(stdout) != 0 || out.failed) {
        // A reader that went away (a pipe into head) is a normal end; anything else is not.
        if (errno == EPIPE) return status;
        std::fprintf(stderr, "korvel-positions: cannot write the output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    std::signal(SIGPIPE, SIG_IGN);

    Options options;
    int status = ParseCommandLine(argc, argv, options);
    if (status >= 0) return Finish(Output{Format::Table, 6, 13, 0}, status);

    Output out{options.format, options.digits, options.digits > 13 ? options.digits : 13,
               // room for the longest number ("1.23457e-05") and for the column titles
               static_cast<std::size_t>(options.digits + 5 > 10 ? options.digits + 5 : 10)};
    Header(out);
    status = 0;
    if (options.source == Source::Now) Emit(out, ClockNow());
    if (options.source == Source::Single) Emit(out, options.single);
    if (options.source == Source::Range) EmitRange(out, options);
    if (options.source == Source::Input) status = EmitInput(out);
    return Finish(out, status);
}
