// The observer's place on the Earth, as people type it: LAT,LON in decimal degrees, north and
// east positive, or with the side as a letter (52.52N,13.40E, 33.9S,18.4E), and an optional
// height above sea level in metres (LAT,LON,HEIGHT). Blanks around each field are ignored; a
// letter may follow its number after a blank (52.52 N). A letter is case-blind.
#pragma once

#include <string_view>

// Heights outside these are taken for a slip (feet for metres, a lost decimal point): the
// lowest dry land, the Dead Sea's shore, lies about 440 m below sea level and falls by about a
// metre a year, so -500 leaves it room; 10 km is above every summit.
inline constexpr double LowestPlaceHeight = -500;
inline constexpr double HighestPlaceHeight = 10000;

struct ObserverPlace {
    double latitude = 0;   // geodetic (WGS84), degrees, -90 to 90, north positive
    double longitude = 0;  // degrees, -180 to 180, east positive
    double height = 0;     // above sea level (the ellipsoid), metres
};

struct PlaceReading {
    ObserverPlace place;
    const char* fault = nullptr;  // null when the text is a place, else what is wrong with it
};

// Reads a place. A fault names the field (latitude, longitude, height) and what is wrong; the
// caller shows the text beside it.
PlaceReading ReadPlace(std::string_view text);

// A decimal number as a field of a place is typed, without its side letter: an optional + or
// -, digits with at most one point among them (5, +5, -0.5, .5, 5.), blanks around it ignored;
// no exponent, no inf or nan, at most 32 characters after the sign. For every option that
// takes degrees, so that each takes what --place takes. False for anything else.
bool ReadDecimalNumber(std::string_view text, double& value);
