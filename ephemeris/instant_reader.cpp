#include "ephemeris/instant_reader.h"

#include "ephemeris/civil_days.h"
#include "ephemeris/instant.h"

namespace {

constexpr const char* kMalformed =
    "not a date and time (try DD/MM/YYYY HH:MM:SS, YYYY-MM-DDTHH:MM:SSZ or now)";
constexpr const char* kShortYear = "the year needs all four digits (2027 or 0027, not 27)";
constexpr const char* kLongYear = "the year is outside 0000 to 9999";
constexpr const char* kNoDate = "no such calendar date";
constexpr const char* kNoTime = "no such time of day (00:00:00 to 23:59:59)";
constexpr const char* kFraction = "fractions of a second are not taken";
constexpr const char* kBadZone = "malformed offset from UT (expected Z, +HH:MM or -HH:MM)";
constexpr const char* kTrailing = "trailing characters after the time";
constexpr const char* kOutside = "outside the years 0000 to 9999 in UT";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A cursor over the text: each reader takes what it recognises and leaves the rest.
struct Scan {
    std::string_view text;
    std::size_t at = 0;

    bool AtEnd() const { return at == text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++at;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text[at])) ++at;
    }
    // A run of digits: its count (all of them) and its value (of the first nine).
    int Digits(int32_t& value) {
        int count = 0;
        value = 0;
        while (!AtEnd() && IsDigit(text[at])) {
            if (count < 9) value = value * 10 + (text[at] - '0');
            ++count;
            ++at;
        }
        return count;
    }
    // One or two digits.
    bool Field(int32_t& value) {
        int n = Digits(value);
        return n >= 1 && n <= 2;
    }
};

struct Fields {
    int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsNow(std::string_view text) {
    if (text.size() != 3) return false;
    const char* word = "now";
    for (int k = 0; k < 3; ++k) {
        if ((text[k] | 0x20) != word[k]) return false;
    }
    return true;
}

const char* YearFault(int digits) {
    if (digits == 4) return nullptr;
    return digits < 4 ? kShortYear : kLongYear;
}

// DD/MM/YYYY or YYYY-MM-DD; iso tells which one it was.
const char* ReadDate(Scan& scan, Fields& f, bool& iso) {
    int32_t first = 0;
    int firstDigits = scan.Digits(first);
    if (firstDigits >= 1 && firstDigits <= 2 && scan.Take('/')) {
        iso = false;
        f.day = first;
        if (!scan.Field(f.month) || !scan.Take('/')) return kMalformed;
        int yearDigits = scan.Digits(f.year);
        if (yearDigits == 0) return kMalformed;
        return YearFault(yearDigits);
    }
    if (firstDigits == 4 && scan.Take('-')) {
        iso = true;
        f.year = first;
        if (!scan.Field(f.month) || !scan.Take('-') || !scan.Field(f.day)) return kMalformed;
        return nullptr;
    }
    return kMalformed;
}

// HH:MM or HH:MM:SS.
const char* ReadTime(Scan& scan, Fields& f) {
    if (!scan.Field(f.hour) || !scan.Take(':') || !scan.Field(f.minute)) return kMalformed;
    if (scan.Take(':') && !scan.Field(f.second)) return kMalformed;
    if (scan.Peek() == '.' || scan.Peek() == ',') return kFraction;
    return nullptr;
}

// What follows the time: nothing, or a zone. A sign or a letter starts a zone (Z, +02:00, or a
// name it does not take, such as UTC); anything else (a fourth field, a stray CR) is left over.
const char* ReadZone(Scan& scan, int32_t& seconds) {
    if (scan.AtEnd()) return nullptr;
    const char first = scan.Peek();
    const bool letter = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
    if (first != '+' && first != '-' && !letter) return kTrailing;
    std::string_view rest = scan.text.substr(scan.at);
    scan.at = scan.text.size();
    return ReadUtcOffset(rest, seconds) ? nullptr : kBadZone;
}

const char* CheckFields(const Fields& f) {
    if (!IsValidDate(static_cast<uint16_t>(f.day), static_cast<uint16_t>(f.month),
                     static_cast<uint16_t>(f.year))) {
        return kNoDate;
    }
    if (f.hour > 23 || f.minute > 59 || f.second > 59) return kNoTime;
    return nullptr;
}

}  // namespace

InstantReading ReadInstant(std::string_view text, int64_t nowSeconds, int32_t localOffsetSeconds) {
    InstantReading reading;
    text = Trim(text);
    if (IsNow(text)) {
        reading.seconds = nowSeconds;
    } else {
        Scan scan{text};
        Fields f;
        bool iso = false;
        int32_t offset = localOffsetSeconds;
        bool zoned = false;
        if ((reading.fault = ReadDate(scan, f, iso)) != nullptr) return reading;
        if (!scan.AtEnd()) {
            std::size_t before = scan.at;
            scan.SkipBlanks();
            bool separated = scan.at > before || (iso && (scan.Take('T') || scan.Take('t')));
            if (!separated) return InstantReading{0, kMalformed};
            if ((reading.fault = ReadTime(scan, f)) != nullptr) return reading;
            scan.SkipBlanks();
            zoned = !scan.AtEnd();
            if (const char* fault = ReadZone(scan, offset)) return InstantReading{0, fault};
        }
        if ((reading.fault = CheckFields(f)) != nullptr) return reading;
        reading.localClock = !zoned;
        reading.zoned = zoned;
        reading.seconds = DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) *
                              SecondsPerDay +
                          (f.hour * 60 + f.minute) * 60 + f.second - offset;
    }
    if (reading.seconds < FirstInstantSeconds || reading.seconds > LastInstantSeconds) reading.fault = kOutside;
    return reading;
}

bool ReadUtcOffset(std::string_view text, int32_t& seconds) {
    if (text == "Z" || text == "z") {
        seconds = 0;
        return true;
    }
    // +HH, +HHMM or +HH:MM
    const std::size_t n = text.size();
    if ((n != 3 && n != 5 && n != 6) || (text[0] != '+' && text[0] != '-')) return false;
    if (n == 6 && text[3] != ':') return false;
    auto two = [&](std::size_t at, int32_t& value) {
        if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) return false;
        value = (text[at] - '0') * 10 + (text[at + 1] - '0');
        return true;
    };
    int32_t hours = 0, minutes = 0;
    if (!two(1, hours) || (n > 3 && !two(n - 2, minutes))) return false;
    if (hours > 23 || minutes > 59) return false;
    seconds = (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}
