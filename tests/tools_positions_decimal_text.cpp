// The decimal writer against the C library's "%.*g" and std::to_chars on millions of doubles:
// every character the same, at every precision the tool offers.
#include "tools/positions/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Checked {
    long values = 0;
    long differing = 0;
};

std::string Ours(double value, int digits) {
    char text[DecimalTextCapacity + 8];
    std::memset(text, '#', sizeof text);
    char* end = WriteDecimal(text, value, digits);
    EXPECT_LE(end - text, 24);
    for (int k = DecimalTextCapacity; k < DecimalTextCapacity + 8; ++k) EXPECT_EQ(text[k], '#') << "past its room";
    return std::string(text, end);
}

// Compares one value at one precision with both library formatters; reports the first few
// differences in full.
void Check(double value, int digits, Checked& checked) {
    char printed[64];
    const int n = std::snprintf(printed, sizeof printed, "%.*g", digits, value);
    char converted[64];
    const auto result = std::to_chars(converted, converted + sizeof converted, value, std::chars_format::general,
                                      digits);
    const std::string expected(printed, static_cast<std::size_t>(n));
    const std::string ours = Ours(value, digits);
    ++checked.values;
    const bool same = ours == expected && std::string(converted, result.ptr) == expected;
    if (!same && checked.differing++ < 10) {
        ADD_FAILURE() << "%." << digits << "g of " << std::hexfloat << value << std::defaultfloat << ": printf '"
                      << expected << "', to_chars '" << std::string(converted, result.ptr) << "', ours '" << ours
                      << "'";
    }
}

void CheckAllPrecisions(double value, Checked& checked) {
    for (int digits = 1; digits <= 17; ++digits) Check(value, digits, checked);
}

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(DecimalText, RandomBitPatternsAtEveryPrecision) {
    std::mt19937_64 random(1501);
    Checked checked;
    for (int k = 0; k < 1000000; ++k) {
        const double value = FromBits(random());
        if (!std::isfinite(value)) continue;
        Check(value, k % 17 + 1, checked);
    }
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
    EXPECT_GT(checked.values, 990000);
}

// What the tool writes: offsets and radii of a few hundredths to 30 Jupiter radii, angles to
// 360 degrees, tiny north offsets near the equator, Julian days of years 0 to 9999 (with 13
// digits at least), at both signs and with random low bits.
TEST(DecimalText, RandomValuesOfTheToolsMagnitudes) {
    std::mt19937_64 random(1502);
    std::uniform_real_distribution<double> magnitude(-7.5, 7.5);
    std::uniform_real_distribution<double> julianDay(1721057.5, 5373484.5);
    Checked checked;
    for (int k = 0; k < 1000000; ++k) {
        const double sign = (random() & 1) != 0 ? -1 : 1;
        double value = sign * std::pow(10.0, magnitude(random));
        const int digits = k % 17 + 1;
        Check(value, digits, checked);
        value = julianDay(random);
        Check(value, digits > 13 ? digits : 13, checked);
    }
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
}

TEST(DecimalText, HalfwayValuesRoundToEven) {
    Checked checked;
    // An odd integer times 2^-s ends in the digit 5, s places after the point: cutting it just
    // before that digit is an exact tie, and every precision around it is checked.
    std::mt19937_64 random(1503);
    for (int s = 1; s <= 40; ++s) {
        for (int k = 0; k < 300; ++k) {
            const double odd = static_cast<double>((random() >> 44) | 1);
            CheckAllPrecisions(std::ldexp(odd, -s), checked);
            CheckAllPrecisions(-std::ldexp(odd, -s), checked);
        }
    }
    // Ties whose rounding carries into a new leading digit (99.5 to two digits is 1e+02), and
    // integers plus a half at every size up to 2^52.
    for (int p = 1; p <= 15; ++p) {
        const double nines = std::pow(10.0, p) - 0.5;
        CheckAllPrecisions(nines, checked);
        CheckAllPrecisions(nines / 1024, checked);
        for (int k = 0; k < 100; ++k) {
            const double n = std::floor(std::ldexp(static_cast<double>(random() >> 11), -(k % 52))) + 0.5;
            CheckAllPrecisions(n, checked);
        }
    }
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
}

// Doubles next to a half of the last digit kept: their value times 10^k, rounded to a double,
// often lands on the half itself although the value is above or below it, so a writer that
// rounds that product as a tie, or takes its side from it, writes the wrong last digit. Each
// precision of fixed notation and each decimal exponent are taken, with the doubles a few
// units of the last bit on either side of n + 1/2 units.
TEST(DecimalText, NeighboursOfHalvesRoundByTheirExactValue) {
    std::mt19937_64 random(1504);
    Checked checked;
    long landedOnHalf = 0;
    for (int digits = 1; digits <= 10; ++digits) {
        for (int exponent = -4; exponent < digits; ++exponent) {
            const int k = digits - 1 - exponent;
            const double scale = std::pow(10.0, k);
            const uint64_t low = static_cast<uint64_t>(std::pow(10.0, digits - 1));
            for (int trial = 0; trial < 300; ++trial) {
                const uint64_t n = low + random() % (9 * low);
                double value = (static_cast<double>(n) + 0.5) / scale;
                for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
                for (int step = 0; step < 9; ++step, value = std::nextafter(value, 1.0)) {
                    const double product = value * scale;
                    landedOnHalf += product - std::floor(product) == 0.5;
                    Check(value, digits, checked);
                    Check(-value, digits, checked);
                }
            }
        }
    }
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
    EXPECT_GT(landedOnHalf, 1000) << "the doubles meant to land on a half did not";
}

TEST(DecimalText, PowersOfTenAndTwoAndTheirNeighbours) {
    Checked checked;
    for (int e = -40; e <= 40; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 5 * p, 9.5 * p, 9.999999999999999 * p}) {
            CheckAllPrecisions(v, checked);
            CheckAllPrecisions(-v, checked);
        }
    }
    // Every binary exponent: the first guess of the decimal exponent is made from it.
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        CheckAllPrecisions(p, checked);
        CheckAllPrecisions(std::nextafter(p, 0.0), checked);
        CheckAllPrecisions(std::nextafter(2 * p, 0.0), checked);
    }
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
}

TEST(DecimalText, ZerosSubnormalsAndTheEnds) {
    Checked checked;
    const double edges[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            std::nextafter(std::numeric_limits<double>::min(), 0.0),
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::epsilon(),
                            1e-4,
                            9.99995e-5,
                            0.000099999949,
                            123456.5,
                            999999.5,
                            9999995,
                            1e16,
                            1e17,
                            9007199254740993.0,
                            2451544.5,
                            359.9999995};
    for (double v : edges) CheckAllPrecisions(v, checked);
    std::mt19937_64 random(1504);
    for (int k = 0; k < 20000; ++k) CheckAllPrecisions(FromBits(random() >> 12 | (random() & 1) << 63), checked);
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
    EXPECT_EQ(Ours(-0.0, 6), "-0");
    EXPECT_EQ(Ours(0.0, 17), "0");
    EXPECT_EQ(Ours(0.125, 2), "0.12");
    EXPECT_EQ(Ours(0.375, 2), "0.38");
    EXPECT_EQ(Ours(99.5, 2), "1e+02");
    EXPECT_EQ(Ours(1.0 / 3, 17), "0.33333333333333331");
    EXPECT_EQ(Ours(0.0000123456789, 6), "1.23457e-05");
}

// ---- fixed decimals, for the table ------------------------------------------------------------

std::string OursFixed(double value, int decimals) {
    char text[DecimalTextCapacity + 8];
    std::memset(text, '#', sizeof text);
    char* end = WriteFixed(text, value, decimals);
    EXPECT_LE(end - text, 24);
    for (int k = DecimalTextCapacity; k < DecimalTextCapacity + 8; ++k) EXPECT_EQ(text[k], '#') << "past its room";
    return std::string(text, end);
}

void CheckFixed(double value, int decimals, Checked& checked) {
    char printed[400];
    const int n = std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
    const std::string expected(printed, static_cast<std::size_t>(n));
    const std::string ours = OursFixed(value, decimals);
    ++checked.values;
    if (ours != expected && checked.differing++ < 10) {
        ADD_FAILURE() << "%." << decimals << "f of " << std::hexfloat << value << std::defaultfloat << ": printf '"
                      << expected << "', ours '" << ours << "'";
    }
}

// The table's numbers: offsets, radii, angles and altitudes of every size below 10^12, ties
// (an odd integer times 2^-s is exactly halfway at s decimals less one), tiny and negative
// values (printf keeps the sign of a value that rounds to zero), subnormals.
TEST(DecimalText, FixedDecimalsAreThoseOfPrintf) {
    std::mt19937_64 random(1505);
    std::uniform_real_distribution<double> magnitude(-12, 11.99);
    Checked checked;
    for (int k = 0; k < 1000000; ++k) {
        const double sign = (random() & 1) != 0 ? -1 : 1;
        CheckFixed(sign * std::pow(10.0, magnitude(random)), k % 6 + 1, checked);
    }
    for (int s = 1; s <= 30; ++s) {
        for (int k = 0; k < 200; ++k) {
            const double tie = std::ldexp(static_cast<double>((random() >> 40) | 1), -s);
            for (int decimals = 1; decimals <= 6; ++decimals) {
                CheckFixed(tie, decimals, checked);
                CheckFixed(-tie, decimals, checked);
            }
        }
    }
    const double edges[] = {0.0, -0.0, 0.0005, -0.0005, 0.0015, 0.0025, 1e-300, -1e-300,
                            std::numeric_limits<double>::denorm_min(), 999.9995, 999999999999.99, -0.000176687};
    for (double v : edges) {
        for (int decimals = 1; decimals <= 6; ++decimals) CheckFixed(v, decimals, checked);
    }
    EXPECT_EQ(checked.differing, 0) << "of " << checked.values;
    EXPECT_EQ(OursFixed(-0.000176687, 3), "-0.000");
    EXPECT_EQ(OursFixed(14.99795, 3), "14.998");
    EXPECT_EQ(OursFixed(0.0625, 3), "0.062") << "a tie goes to the even neighbour";
    // Beyond the table's magnitudes, and what is no number, as the significant digits write them.
    EXPECT_EQ(OursFixed(1e12, 3), "1000000000000");
    EXPECT_EQ(OursFixed(-2.5e300, 3), "-2.5000000000000001e+300");
    EXPECT_EQ(OursFixed(std::numeric_limits<double>::quiet_NaN(), 3), "nan");
    EXPECT_EQ(OursFixed(-std::numeric_limits<double>::infinity(), 3), "-inf");
}

}  // namespace

// ---- angles: fixed notation within the circle --------------------------------------------------

namespace angles {

std::string Angle(double degrees, int digits) {
    char text[DecimalTextCapacity + 8];
    std::memset(text, '#', sizeof text);
    char* end = WriteAngle(text, degrees, digits);
    EXPECT_LE(end - text, 24);
    for (int k = DecimalTextCapacity; k < DecimalTextCapacity + 8; ++k) EXPECT_EQ(text[k], '#') << "past its room";
    return std::string(text, end);
}

std::string FixedAngle(double degrees, int decimals) {
    char text[DecimalTextCapacity + 8];
    std::memset(text, '#', sizeof text);
    char* end = WriteFixedAngle(text, degrees, decimals);
    for (int k = DecimalTextCapacity; k < DecimalTextCapacity + 8; ++k) EXPECT_EQ(text[k], '#') << "past its room";
    return std::string(text, end);
}

TEST(DecimalText, AnglesStayInFixedNotationWithinTheCircle) {
    struct Case {
        const char* what;
        double degrees;
        int digits;
        const char* written;
    };
    const Case cases[] = {
        {"one digit: whole degrees, not 4e+02", 350.8, 1, "351"},
        {"two digits: whole degrees, not 3.5e+02", 350.8, 2, "351"},
        {"three digits as %g has them", 350.8, 3, "351"},
        {"four digits as %g has them", 350.8, 4, "350.8"},
        {"one digit below ten that rounds up to ten: 10, not 1e+01", 9.6, 1, "10"},
        {"rounds to 360 at three digits: the same direction as 0", 359.96, 3, "0"},
        {"rounds to 360 at one digit, the tie to the even 360", 359.5, 1, "0"},
        {"stays below 360 at one digit", 359.4, 1, "359"},
        {"rounds to 360 at six digits, where %g is fixed", 359.9999995, 6, "0"},
        {"six digits as %g has them", 123.456, 6, "123.456"},
        {"just above 0.0001, as %g has it", 0.000123456, 6, "0.000123456"},
        {"below 0.0001: nine decimals at six digits, not 1.23457e-05", 0.0000123456789, 6, "0.000012346"},
        {"far below: nothing left but 0", 1e-12, 6, "0"},
        {"below 0.0001 at seventeen digits: twenty decimals", 0.0000123456789, 17, "0.0000123456789"},
        {"negative zero is 0", -0.0, 6, "0"},
        {"zero", 0.0, 17, "0"},
        {"no angle, written as WriteDecimal writes it", 2.5e300, 6, "2.5e+300"},
    };
    for (const Case& c : cases) EXPECT_EQ(Angle(c.degrees, c.digits), c.written) << c.what;

    const Case fixed[] = {
        {"rounds to 360.000: 0.000", 359.9996, 3, "0.000"},
        {"stays below", 359.9994, 3, "359.999"},
        {"negative zero", -0.0, 3, "0.000"},
        {"a small angle", 0.0004, 3, "0.000"},
        {"as WriteFixed writes it", 12.3456, 3, "12.346"},
        {"one decimal, rounds to 360.0", 359.96, 1, "0.0"},
    };
    for (const Case& c : fixed) EXPECT_EQ(FixedAngle(c.degrees, c.digits), c.written) << c.what;
}

// Any angle of the circle at any digits: fixed notation, within 0 to 360, as near the angle as
// its last digit allows (across 0 for one that rounds to 360), and where %g writes it in fixed
// notation within the circle, %g's characters.
bool WrittenNear(double degrees, int digits, long& differing) {
    const std::string text = Angle(degrees, digits);
    const bool ok = text.find_first_not_of("0123456789.") == std::string::npos;
    const double back = std::strtod(text.c_str(), nullptr);
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    double miss = std::fabs(back - degrees);
    if (miss > 180) miss = 360 - miss;
    // Half a unit of the last digit written, or of the first one dropped at digits + 3, and
    // what reading the text back as a double may add (half a unit of its last bit at 360).
    const double unit = std::pow(10.0, -std::max(decimals, 0));
    const double allowed = std::max(0.5 * unit, 0.5 * std::pow(10.0, -(digits + 3))) * (1 + 1e-9) +
                           360 * std::numeric_limits<double>::epsilon();
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.*g", digits, degrees);
    const std::string g = printed;
    const bool gFixed = g.find('e') == std::string::npos && g != "360";
    const bool good = ok && back >= 0 && back < 360 && miss <= allowed && (!gFixed || text == g);
    if (!good && differing++ < 10) {
        ADD_FAILURE() << std::hexfloat << degrees << std::defaultfloat << " (" << degrees << ") at " << digits
                      << " digits: '" << text << "', %g '" << g << "'";
    }
    return good;
}

TEST(DecimalText, EveryAngleOfTheCircleIsWrittenNearItInFixedNotation) {
    std::mt19937_64 random(1506);
    std::uniform_real_distribution<double> circle(0, 360), exponent(-14, 2.5563);
    long differing = 0;
    for (int k = 0; k < 300000; ++k) {
        const double degrees = k % 3 == 0 ? std::pow(10.0, exponent(random)) : circle(random);
        WrittenNear(degrees, k % 17 + 1, differing);
    }
    // Where the rounding at each digits crosses into exponent form or onto 360, and 0.0001:
    // the thousand doubles on either side of each.
    for (int digits = 1; digits <= 17; ++digits) {
        const double unit = std::pow(10.0, 3 - digits);
        for (double edge : {9.5, 99.5, 360 - 0.5 * unit, 360.0, 1e-4, 0.99995e-4}) {
            double below = edge, above = edge;
            for (int k = 0; k < 1000; ++k) {
                below = std::nextafter(below, 0.0);
                if (below < 360) WrittenNear(below, digits, differing);
                if (above < 360) WrittenNear(above, digits, differing);
                above = std::nextafter(above, 400.0);
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace angles
