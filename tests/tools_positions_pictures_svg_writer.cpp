// The SVG writer: numbers the same whatever the machine, text that stays XML whatever it holds.
#include "tools/positions/pictures/svg_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// Checks the SVG writer from its smallest parts up: numbers, escaped text, then tags, text
// elements, point lists and the document around them. The functions append to a string the caller
// owns, so a picture is built by calling them in document order on one string. The tests compare
// exact bytes, so a change of spacing or line ends shows here too.
TEST(tools_positions_pictures_svg_writer, NumbersAreShortAndTheSameInEveryLocale) {
    struct Case {
        const char* what;
        double value;
        int decimals;
        const char* text;
    };
    // A null text marks the case too long to spell out, which is checked by its length and its
    // digits instead.
    const Case cases[] = {
        {"trailing zeros dropped", 12.5, 2, "12.5"},
        {"a whole number without its point", 3.0, 2, "3"},
        {"rounded to the decimals", 1234.5678, 2, "1234.57"},
        {"negative", -2.345, 1, "-2.3"},
        {"a negative that rounds to nothing is 0, not -0", -0.001, 2, "0"},
        {"more decimals kept when asked", 0.1234567, 6, "0.123457"},
        {"not a number, which no picture asks for, as 0", std::nan(""), 2, "0"},
        {"an infinity as 0", HUGE_VAL, 2, "0"},
        {"the largest double without overflowing the buffer", 1.7976931348623157e308, 2, nullptr},
    };
    // A locale whose decimal mark is a comma must not reach the numbers.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const Case& c : cases) {
        // Starting from "x=" shows that the number is appended and what stood before it is kept.
        std::string out = "x=";
        PutSvgNumber(out, c.value, c.decimals);
        if (c.text != nullptr) {
            EXPECT_EQ(out, std::string("x=") + c.text) << c.what;
        } else {
            // A value near 1.8e308 has 309 digits before its point, and its zero decimals are
            // dropped, so 2 + 309 = 311 characters are expected.
            EXPECT_EQ(out.size(), 2u + 309u) << c.what;
            EXPECT_EQ(out.find_first_not_of("0123456789", 2), std::string::npos) << c.what;
        }
    }
    // Where the German locale is not installed setlocale returns null and changes nothing, so
    // there is nothing to put back.
    if (comma) std::setlocale(LC_NUMERIC, "C");
}

TEST(tools_positions_pictures_svg_writer, TextIsEscapedAndAlwaysUtf8) {
    struct Case {
        const char* what;
        std::string text, escaped;
    };
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    // Each bad byte gets its own replacement: the two bytes of the cut sequence give two, the
    // surrogate's three give three.
    const Case cases[] = {
        {"markup's characters", "a<b & \"c\">", "a&lt;b &amp; &quot;c&quot;&gt;"},
        {"an apostrophe stays one", "Jupiter's", "Jupiter's"},
        {"a degree sign and a double prime pass", "22\xC2\xB0 43\xE2\x80\xB3", "22\xC2\xB0 43\xE2\x80\xB3"},
        {"a control character, which XML cannot hold", "Europe/\x1b[31m", "Europe/" + fffd + "[31m"},
        {"a lone byte that is not UTF-8", "Z\xFFrich", "Z" + fffd + "rich"},
        {"a sequence cut short at the end", "ab\xE2\x80", "ab" + fffd + fffd},
        {"an overlong form of /", "\xC0\xAF", fffd + fffd},
        {"a surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a four-byte character passes", "\xF0\x9F\x94\xAD", "\xF0\x9F\x94\xAD"},
    };
    for (const Case& c : cases) {
        std::string out;
        PutSvgEscaped(out, c.text);
        EXPECT_EQ(out, c.escaped) << c.what;
    }
}

TEST(tools_positions_pictures_svg_writer, ElementsAndTheDocument) {
    std::string out;
    SvgTag(out, "circle").Number("cx", 3.25).Number("r", 0.5, 1).Text("fill", "a&b").End();
    EXPECT_EQ(out, "<circle cx=\"3.25\" r=\"0.5\" fill=\"a&amp;b\"/>\n");
    out.clear();
    // Names and values alternate, and the 4 passed below counts strings, not pairs.
    const char* attributes[] = {"font-size", "3", "text-anchor", "end"};
    SvgTextAt(out, 1, 2.5, "Io <in transit>", attributes, 4);
    EXPECT_EQ(out, "<text x=\"1\" y=\"2.5\" font-size=\"3\" text-anchor=\"end\">Io &lt;in transit&gt;</text>\n");
    out.clear();
    // Four doubles make two points, x before y, with a comma inside a point and a space between
    // points.
    const double xy[] = {1, 2, 3.5, -4};
    PutSvgPoints(out, xy, 2, 2);
    EXPECT_EQ(out, "1,2 3.5,-4");
    out.clear();
    // The page size is text with its unit and the viewBox is plain numbers; 210 units across 210mm
    // make one unit a millimetre.
    SvgBegin(out, "210mm", "279mm", 210, 279, "A title", "What it shows");
    SvgEnd(out);
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"210mm\" height=\"279mm\" "
              "viewBox=\"0 0 210 279\">\n<title>A title</title>\n<desc>What it shows</desc>\n</svg>\n");
}

}  // namespace
