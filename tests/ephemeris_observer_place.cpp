// The reader of places: the forms people type, and a fault naming the field for everything else.
#include "ephemeris/observer_place.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadPlace, TakesTheFormsPeopleType) {
    struct Case {
        const char* what;
        const char* text;
        double latitude, longitude, height;
    };
    const Case cases[] = {
        {"signed decimal degrees", "52.52,13.40", 52.52, 13.40, 0},
        {"letters for the sides", "52.52N,13.40E", 52.52, 13.40, 0},
        {"south and east", "33.9S,18.4E", -33.9, 18.4, 0},
        {"south and west by sign", "-33.45,-70.66", -33.45, -70.66, 0},
        {"west by letter", "40.71N,74.01W", 40.71, -74.01, 0},
        {"lower-case letters", "33.9s,18.4e", -33.9, 18.4, 0},
        {"a blank before the letter", "52.52 N, 13.40 E", 52.52, 13.40, 0},
        {"blanks around the fields", "  52.52 ,\t13.40 , 34 ", 52.52, 13.40, 34},
        {"a height in metres", "52.52,13.40,34", 52.52, 13.40, 34},
        {"a height below sea level", "31.5,35.5,-430", 31.5, 35.5, -430},
        {"a plus sign", "+52.5,+13.4,+100", 52.5, 13.4, 100},
        {"whole degrees", "52,13", 52, 13, 0},
        {"a point without decimals", "52.,13.", 52, 13, 0},
        {"decimals without a leading zero", ".5,-.25", 0.5, -0.25, 0},
        {"the north pole", "90,0", 90, 0, 0},
        {"the south pole by letter", "90S,0E", -90, 0, 0},
        {"the date line either way", "-17.7,180", -17.7, 180, 0},
        {"the date line to the west", "-17.7,180W", -17.7, -180, 0},
        {"the lowest height taken", "0,0,-500", 0, 0, -500},
        {"the highest height taken", "27.99,86.93,10000", 27.99, 86.93, 10000},
        {"a height with decimals", "0,0,8848.86", 0, 0, 8848.86},
        {"leading zeros", "052.5000,013.4000", 52.5, 13.4, 0},
        {"an E for east, not an exponent", "1n,1e", 1, 1, 0},
    };
    for (const Case& c : cases) {
        const PlaceReading r = ReadPlace(c.text);
        EXPECT_EQ(r.fault, nullptr) << c.what << ": " << r.fault;
        EXPECT_DOUBLE_EQ(r.place.latitude, c.latitude) << c.what;
        EXPECT_DOUBLE_EQ(r.place.longitude, c.longitude) << c.what;
        EXPECT_DOUBLE_EQ(r.place.height, c.height) << c.what;
    }
}

TEST(ReadPlace, NamesWhatIsWrong) {
    struct Case {
        const char* what;
        std::string text;
        const char* fault;  // words the fault must hold
    };
    const Case cases[] = {
        {"nothing", "", "no place given"},
        {"blanks only", "  \t ", "no place given"},
        {"one number", "52.5", "two or three numbers"},
        {"four numbers", "52.5,13.4,34,1", "two or three numbers"},
        {"a latitude beyond the pole", "91,0", "latitude lies outside 90S to 90N"},
        {"a latitude just beyond the pole", "-90.0001,0", "latitude lies outside"},
        {"a latitude by letter beyond the pole", "91S,0", "latitude lies outside"},
        {"a longitude beyond the date line", "0,180.5", "longitude lies outside 180W to 180E"},
        {"a longitude counted to 360", "0,350", "longitude lies outside"},
        {"a sign and a letter on the longitude", "52.5N,-13E", "longitude has both a sign and a letter"},
        {"a sign and a letter on the latitude", "-33.9S,18.4E", "latitude has both a sign and a letter"},
        {"the sides swapped", "13.4E,52.5N", "latitude takes N or S"},
        {"a longitude with N", "52.5,13.4N", "longitude takes E or W"},
        {"a trailing comma", "52.5,13.4,", "height is missing"},
        {"an empty longitude", "52.5,,34", "longitude is missing"},
        {"an empty latitude", ",13.4", "latitude is missing"},
        {"a blank longitude", "52.5, ", "longitude is missing"},
        {"not a number", "nan,0", "latitude is not a decimal number"},
        {"infinity", "0,inf", "longitude is not a decimal number"},
        {"an exponent", "1e3,0", "latitude is not a decimal number"},
        {"an exponent on the height", "0,0,1e3", "height is not a number of metres"},
        {"a unit on the height", "52.5,13.4,34m", "height is not a number of metres"},
        {"a letter on the height", "52.5,13.4,34N", "height is not a number of metres"},
        {"degrees and minutes", "52\xc2\xb0" "31'N,13.4E", "latitude is not a decimal number"},
        {"a decimal comma", "52,5,13,4", "two or three numbers"},
        {"two points", "52.5.1,13", "latitude is not a decimal number"},
        {"a sign alone", "-,13", "latitude is not a decimal number"},
        {"a point alone", "52,.", "longitude is not a decimal number"},
        {"a letter alone", "N,13", "latitude is not a decimal number"},
        {"a blank inside the number", "52 .5,13", "latitude is not a decimal number"},
        {"a NUL inside", std::string("52\0,13", 6), "latitude is not a decimal number"},
        {"a height below the Dead Sea's shore", "31.5,35.5,-600", "height lies outside -500 to 10000"},
        {"a height above 10 km", "27.99,86.93,10000.5", "height lies outside"},
        {"a height in feet on Everest", "27.99,86.93,29032", "height lies outside"},
        {"a number no one types", "0." + std::string(40, '0') + "1,0", "latitude is not a decimal number"},
    };
    for (const Case& c : cases) {
        const PlaceReading r = ReadPlace(c.text);
        ASSERT_NE(r.fault, nullptr) << c.what;
        EXPECT_NE(std::string(r.fault).find(c.fault), std::string::npos) << c.what << ": " << r.fault;
    }
}

// The numbers of the options that take degrees are the numbers of a place's fields: each text
// a number there exactly where it is one as a latitude, with the same value.
TEST(ReadDecimalNumber, TakesWhatAPlacesFieldsTake) {
    struct Case {
        const char* what;
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"whole", "5", true, 5},
        {"a plus sign", "+5", true, 5},
        {"a minus sign", "-5.5", true, -5.5},
        {"a leading point", ".5", true, 0.5},
        {"a trailing point", "5.", true, 5},
        {"blanks around", " \t+12.25 ", true, 12.25},
        {"two signs", "+-5", false, 0},
        {"a doubled plus", "++5", false, 0},
        {"a blank after the sign", "+ 5", false, 0},
        {"an exponent", "1e1", false, 0},
        {"not a number", "nan", false, 0},
        {"infinity", "inf", false, 0},
        {"hexadecimal", "0x10", false, 0},
        {"a sign alone", "+", false, 0},
        {"nothing", "", false, 0},
        {"a side letter, which only a place takes", "5N", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(ReadDecimalNumber(c.text, value), c.number) << c.what;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.what;
        }
        if (std::string(c.text).find_first_of("NSEW") != std::string::npos) continue;
        const PlaceReading place = ReadPlace(std::string(c.text) + ",0");
        EXPECT_EQ(place.fault == nullptr, c.number) << c.what << ": the same as a latitude";
        if (c.number) {
            EXPECT_EQ(place.place.latitude, c.value) << c.what;
        }
    }
}

}  // namespace
