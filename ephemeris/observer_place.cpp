#include "ephemeris/observer_place.h"

#include <charconv>
#include <cstddef>

namespace {

constexpr const char* kNoPlace = "no place given (expected LAT,LON or LAT,LON,HEIGHT, such as 52.52,13.40)";
constexpr const char* kFieldCount =
    "expected LAT,LON or LAT,LON,HEIGHT: two or three numbers separated by commas";

// What can be wrong with one field, in the words of that field.
struct FieldFaults {
    const char* empty;
    const char* number;
    const char* signAndLetter;
    const char* wrongLetter;
    const char* range;
};

constexpr FieldFaults kLatitude{
    "the latitude is missing before the first comma",
    "the latitude is not a decimal number of degrees (such as 52.52, -33.9 or 33.9S)",
    "the latitude has both a sign and a letter: give one of them (-33.9 or 33.9S)",
    "the latitude takes N or S, not E or W",
    "the latitude lies outside 90S to 90N (-90 to 90 degrees)",
};
constexpr FieldFaults kLongitude{
    "the longitude is missing after the first comma",
    "the longitude is not a decimal number of degrees (such as 13.40, -70.5 or 70.5W)",
    "the longitude has both a sign and a letter: give one of them (-70.5 or 70.5W)",
    "the longitude takes E or W, not N or S",
    "the longitude lies outside 180W to 180E (-180 to 180 degrees)",
};
constexpr FieldFaults kHeight{
    "the height is missing after the second comma (leave out the comma, or give metres)",
    "the height is not a number of metres without a unit (such as 34 or -20)",
    nullptr,
    "the height is not a number of metres without a unit (such as 34 or -20)",
    "the height lies outside -500 to 10000 metres",
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One field: [sign] digits [. digits] [blanks] [letter], with at least one digit. The letters
// it may end with are positive and negative (N and S, E and W; none for the height). A number
// of more than 32 characters is no one's degree or metre.
const char* ReadField(std::string_view text, const FieldFaults& faults, char positive, char negative, double& value) {
    text = Trim(text);
    if (text.empty()) return faults.empty;
    int sideSign = 0;
    const char last = Upper(text.back());
    if (positive != 0 && (last == positive || last == negative)) {
        sideSign = last == positive ? 1 : -1;
        text = Trim(text.substr(0, text.size() - 1));
    } else if (last == 'N' || last == 'S' || last == 'E' || last == 'W') {
        return faults.wrongLetter;
    }
    const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
    if (signed_ && sideSign != 0) return faults.signAndLetter;
    if (!ReadDecimalNumber(text, value)) return faults.number;
    if (sideSign < 0) value = -value;
    return nullptr;
}

}  // namespace

bool ReadDecimalNumber(std::string_view text, double& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t digits = 0, points = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    if (digits == 0 || points > 1 || text.size() > 32) return false;
    // from_chars takes no leading point; "0" before it changes nothing.
    char number[34] = "0";
    for (std::size_t k = 0; k < text.size(); ++k) number[k + 1] = text[k];
    double read = 0;
    const auto [end, error] = std::from_chars(number, number + text.size() + 1, read);
    if (error != std::errc() || end != number + text.size() + 1) return false;
    value = negative ? -read : read;
    return true;
}

PlaceReading ReadPlace(std::string_view text) {
    PlaceReading reading;
    if (Trim(text).empty()) {
        reading.fault = kNoPlace;
        return reading;
    }
    std::string_view fields[3];
    std::size_t count = 0;
    for (;;) {
        const std::size_t comma = text.find(',');
        if (count == 3) {
            reading.fault = kFieldCount;
            return reading;
        }
        fields[count++] = text.substr(0, comma);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (count < 2) {
        reading.fault = kFieldCount;
        return reading;
    }
    ObserverPlace& p = reading.place;
    if ((reading.fault = ReadField(fields[0], kLatitude, 'N', 'S', p.latitude)) != nullptr) return reading;
    if ((reading.fault = ReadField(fields[1], kLongitude, 'E', 'W', p.longitude)) != nullptr) return reading;
    if (count == 3 && (reading.fault = ReadField(fields[2], kHeight, 0, 0, p.height)) != nullptr) return reading;
    if (!(p.latitude >= -90 && p.latitude <= 90)) {
        reading.fault = kLatitude.range;
    } else if (!(p.longitude >= -180 && p.longitude <= 180)) {
        reading.fault = kLongitude.range;
    } else if (!(p.height >= LowestPlaceHeight && p.height <= HighestPlaceHeight)) {
        reading.fault = kHeight.range;
    }
    return reading;
}
