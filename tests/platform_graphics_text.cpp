// Text on the surface: the bitmap font's metrics and, for the stroke fonts, that every text the
// program places fits where it is placed, measured both by TextWidth/TextHeight and by the
// pixels actually drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/graphics.h"

namespace {

struct Ink {
    int left = 100000, right = -1, top = 100000, bottom = -1;
    bool Empty() const { return right < 0; }
    bool Overlaps(const Ink& o) const {
        return !(right < o.left || o.right < left || bottom < o.top || o.bottom < top);
    }
};

Ink InkOf(int colour) {
    Ink ink;
    const uint8_t* pixels = PagePixels(ActivePage());
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (pixels[y * kScreenWidth + x] == colour) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

struct Style {
    int font, size, mx, dx, my, dy;
};

void Apply(const Style& s) {
    SetTextStyle(s.font, s.size);
    SetUserCharSize(s.mx, s.dx, s.my, s.dy);
}

// The ink of one text drawn alone on a fresh surface.
Ink Draw(const Style& s, int x, int y, std::string_view text) {
    OpenSurface();
    Apply(s);
    SetColour(kWhite);
    DrawText(x, y, text);
    return InkOf(kWhite);
}

const Style kTitleBody{kSmallFont, 5, 4, 3, 1, 1};
const Style kTitleLine{kTriplexFont, 1, 1, 1, 1, 1};
const Style kClosing{kSmallFont, 1, 1, 1, 1, 1};
const Style kTracksText{kSmallFont, 4, 1, 1, 1, 1};
const Style kMonthTitle{kSmallFont, 6, 1, 1, 1, 1};

TEST(BitmapFont, CellsAreEightByEightAndScaleWithTheSize) {
    OpenSurface();
    SetTextStyle(kDefaultFont, 1);
    EXPECT_EQ(TextHeight("Tg"), 8);
    EXPECT_EQ(TextWidth("G"), 8);
    EXPECT_EQ(TextWidth(" Newcalc "), 72);
    SetUserCharSize(3, 1, 5, 1);  // the bitmap font ignores user scaling
    EXPECT_EQ(TextWidth("G"), 8);
    SetTextStyle(kDefaultFont, 2);
    EXPECT_EQ(TextHeight("Tg"), 16);
    EXPECT_EQ(TextWidth("GG"), 32);
}

TEST(BitmapFont, DrawsGlyphPixelsOnlyTopLeftAnchored) {
    OpenSurface();
    SetFillSolid(kBlue);
    FillBar(0, 0, 639, 349);
    SetColour(kYellow);
    DrawText(40, 30, "H");
    const Ink ink = InkOf(kYellow);
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 47);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 37);
    int yellow = 0, blue = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        yellow += PagePixels(0)[i] == kYellow;
        blue += PagePixels(0)[i] == kBlue;
    }
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(yellow + blue, kScreenWidth * kScreenHeight) << "the cell's clear pixels keep the background";
    SetTextStyle(kDefaultFont, 3);
    SetColour(kRed);
    DrawText(100, 100, "H");
    const Ink big = InkOf(kRed);
    EXPECT_EQ((big.right - big.left + 1) % 3, 0) << "size 3 draws 3 x 3 blocks";
    EXPECT_LE(big.right, 100 + 23);
}

TEST(StrokeFonts, AreTopLeftAnchoredAndMeasuredByTheirInk) {
    const Style styles[] = {kTitleBody, kTitleLine, kClosing, kTracksText, kMonthTitle, {kSmallFont, 0, 1, 1, 1, 1}};
    for (const Style& s : styles) {
        const Ink ink = Draw(s, 50, 60, "Hg");
        ASSERT_FALSE(ink.Empty());
        EXPECT_EQ(ink.top, 60) << "the capitals' top is at y (font " << s.font << " size " << s.size << ")";
        EXPECT_GE(ink.left, 50);
        EXPECT_LE(ink.left, 50 + TextWidth("H") / 4) << "only a side bearing before the first stroke";
        EXPECT_LT(ink.right, 50 + TextWidth("Hg"));
        EXPECT_LT(ink.bottom, 60 + TextHeight("Hg"));
        EXPECT_GE(ink.bottom, 60 + TextHeight("Hg") - 2) << "the height covers the descender, no more";
    }
}

TEST(StrokeFonts, DrawOnlyTheirStrokesInTheDrawingColour) {
    OpenSurface();
    SetFillSolid(kBlue);
    FillBar(0, 0, 639, 349);
    Apply(kMonthTitle);
    SetColour(kWhite);
    DrawText(100, 100, "September");
    int white = 0, blue = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        white += PagePixels(0)[i] == kWhite;
        blue += PagePixels(0)[i] == kBlue;
    }
    EXPECT_GT(white, 100);
    EXPECT_EQ(white + blue, kScreenWidth * kScreenHeight);
}

TEST(StrokeFonts, UserScalingMultipliesTheSize) {
    OpenSurface();
    SetTextStyle(kSmallFont, 4);
    SetUserCharSize(1, 1, 1, 1);
    const int width = TextWidth("Jupiter"), height = TextHeight("Jupiter");
    SetUserCharSize(2, 1, 3, 1);
    EXPECT_NEAR(TextWidth("Jupiter"), 2 * width, 1);
    EXPECT_NEAR(TextHeight("Jupiter"), 3 * height - 2, 2);
    SetUserCharSize(4, 3, 1, 1);
    EXPECT_NEAR(TextWidth("Jupiter"), width * 4 / 3, 1);
    EXPECT_EQ(TextHeight("Jupiter"), height);
    SetUserCharSize(1, 0, 1, 1);  // a zero divisor counts as 1
    EXPECT_EQ(TextWidth("Jupiter"), width);
}

TEST(StrokeFonts, TitleScreenLinesEndBeforeTheGrooveAndDoNotOverlap) {
    const char* lines[] = {
        "This program simulates the four main satellites of ",
        "Jupiter, by providing a graphic representation and ",
        "numeric data on their positions relative to Jupiter. ",
        "The program also displays both transits and",
        "occultations of the satellites. It does not, however,",
        "provide predictions of shadow transits and eclipses",
        "caused by Jupiter's shadow. The program is also ",
        "capable of calculating and displaying satellite tracks",
        "for a specified number of days.",
        "Press any key...",
    };
    for (const char* line : lines) {
        const Ink ink = Draw(kTitleBody, 116, 170, line);
        EXPECT_LT(116 + TextWidth(line), 630) << line;
        EXPECT_LT(ink.right, 630) << line;
        EXPECT_LE(TextHeight(line), 11) << "lines stand 11 pixels apart";
        EXPECT_LE(ink.bottom, 170 + 10) << line;
    }
    OpenSurface();
    Apply(kTitleBody);
    EXPECT_GE(TextHeight("Tg"), 9) << "still readable";
}

TEST(StrokeFonts, TitleLineIsALargeHeadlineThatFits) {
    const char* title = "KORVEL  Version 4.0";
    const Ink ink = Draw(kTitleLine, 100, 11, title);
    EXPECT_GE(TextHeight(title), 20);
    EXPECT_LE(TextHeight(title), 30);
    EXPECT_GE(ink.bottom - ink.top + 1, 20) << "capitals and descenders about 20 to 30 pixels";
    EXPECT_LE(TextWidth(title), 619 - 40) << "room to centre it with some more words";
}

TEST(StrokeFonts, ClosingTextEndsInsideTheBox) {
    const char* first = " I hope this program has been of use to you in your investigations of the";
    const Ink ink = Draw(kClosing, 100, 90, first);
    EXPECT_LT(100 + TextWidth(first), 582);
    EXPECT_LT(ink.right, 582);
    EXPECT_LE(TextHeight(first), 10) << "lines stand 10 pixels apart";
    EXPECT_LT(Draw(kClosing, 100, 100, " Jovian system.").bottom, 110);
}

TEST(StrokeFonts, CompassLettersStayInTheCompassAreaWithoutOverlapping) {
    struct Letter {
        const char* text;
        int x, y;
    };
    const Letter letters[] = {{"N", 14, 30}, {"S", 14, 46}, {"E", 7, 38}, {"W", 21, 38}};
    const Letter mirrored[] = {{"E", 21, 38}, {"W", 7, 38}};
    for (int size : {0, 1}) {
        const Style style{kSmallFont, size, 1, 1, 1, 1};
        Ink inks[6];
        for (int i = 0; i < 4; ++i) inks[i] = Draw(style, letters[i].x, letters[i].y, letters[i].text);
        for (int i = 0; i < 2; ++i) inks[4 + i] = Draw(style, mirrored[i].x, mirrored[i].y, mirrored[i].text);
        for (const Ink& ink : inks) {
            EXPECT_GE(ink.left, 7) << "size " << size;
            EXPECT_LE(ink.right, 29) << "size " << size;
            EXPECT_GE(ink.top, 27) << "size " << size;
            EXPECT_LE(ink.bottom, 53) << "size " << size;
        }
        const int pairs[][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 1}, {4, 5}, {0, 4}, {1, 5}};
        for (const auto& p : pairs) EXPECT_FALSE(inks[p[0]].Overlaps(inks[p[1]])) << p[0] << " and " << p[1];
    }
}

TEST(StrokeFonts, DayLabelsEvery17AndAHalfPixelsDoNotTouch) {
    OpenSurface();
    Apply(kTracksText);
    const int eight = TextWidth("8");
    Ink previous;
    for (int d = 0; d <= 32; ++d) {
        const int x = static_cast<int>(d * 17.5 + 40 + 0.5);
        char label[8];
        std::snprintf(label, sizeof label, "%2d", (d + 27) % 31 + 1);  // 28 .. 31, 1 .. 29
        const Ink ink = Draw(kTracksText, x - eight, 36, label);
        if (d > 0) {
            EXPECT_LT(previous.right, ink.left) << label;
        }
        EXPECT_LT(ink.bottom, 50) << "above the day lines";
        previous = ink;
    }
    EXPECT_LE(Draw(kTracksText, 40, 36, "28").right - 40 + 1, 16);
}

TEST(StrokeFonts, IntersectionLineAndMonthTitlesFit) {
    const char* caption = "Lines intersect tracks at 23:59:59";
    const Ink ink = Draw(kTracksText, 40, 310, caption);
    EXPECT_LE(40 + TextWidth(caption), 600);
    EXPECT_LT(ink.bottom, kScreenHeight);
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (const char* month : months) {
        OpenSurface();
        Apply(kMonthTitle);
        const int w = TextWidth(month);
        SetColour(kDarkGrey);
        for (int i = 1; i <= 3; ++i) DrawText((640 - w) / 2 - i, 14 - i, month);
        SetColour(kWhite);
        DrawText((636 - w) / 2 - 3, 10, month);
        const Ink white = InkOf(kWhite), grey = InkOf(kDarkGrey);
        EXPECT_GE(white.top, 9) << month << ": an i's dot may stand a pixel above the capitals";
        EXPECT_LE(white.top, 10) << month;
        EXPECT_LT(std::max(white.bottom, grey.bottom), 36) << month << " stays above the day labels";
        EXPECT_GE(TextHeight(month), 18) << "large and readable";
        EXPECT_LT(w, 400);
    }
}

}  // namespace
