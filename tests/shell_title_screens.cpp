// The title screen before the first picture and the closing screen after the last.
#include "shell/title_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/graphics.h"
#include "support/headless_run.h"
#include "support/letters_on_screen.h"
#include "support/title_texts.h"

namespace {

// The process id keeps test programs that run at the same time from overwriting one another's
// pictures, and the name separates the shots taken within one process.
std::string ShotPath(const char* name) {
    return ::testing::TempDir() + "korvel_title_" + std::to_string(getpid()) + "_" + name + ".png";
}

// Both ends of both ranges are inclusive: x 100 to 520 and y 11 to 40 cover 421 by 30 pixels.
int CountColour(const IndexedImage& shot, int colour, int x1, int x2, int y1, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += shot.At(x, y) == colour;
    return n;
}

TEST(TitleBox, GrooveEightPixelsInside) {
    OpenSurface();
    DrawTitleBox(50, 50, 540, 250, "");
    struct Case {
        int x, y, colour;
        const char* what;
    };
    // The box spans x 50 to 590 and y 50 to 300, so eight pixels inside it lie 58 and 582 across,
    // 58 and 292 down. The groove is two lines wide, and on all four sides white is the upper or
    // right-hand line of the pair. The frame grows outward from x 50 to x 47, which leaves x 46
    // untouched.
    const Case cases[] = {
        {300, 58, kWhite, "groove top, white"},     {300, 59, kDarkGrey, "groove top, dark under it"},
        {582, 150, kWhite, "groove right, white"},  {581, 150, kDarkGrey, "groove right, dark inside"},
        {300, 291, kWhite, "groove bottom, white"}, {300, 292, kDarkGrey, "groove bottom, dark under it"},
        {58, 150, kDarkGrey, "groove left, dark"},  {59, 150, kWhite, "groove left, white inside"},
        {300, 200, kLightGrey, "the box's fill"},   {320, 47, kWhite, "the frame's top"},
        {47, 200, kDarkGrey, "the frame's left"},   {46, 200, kBlack, "nothing outside the frame"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPixel(c.x, c.y), c.colour) << c.what;
    CloseSurface();
}

TEST(TitleScreen, ShowsTheTitleTheTextAndWaitsForAKey) {
    const std::string path = ShotPath("title");
    // The order of the script matters: the shot is taken while the title screen still waits, and
    // SPACE then lets the program go on. With SPACE first the file would show the sky view.
    // run.shot is the picture at the end of the script.
    const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SHOT:" + path + " SPACE");
    IndexedImage title;
    ASSERT_TRUE(ReadIndexedPng(path.c_str(), title)) << run.output;
    std::remove(path.c_str());
    EXPECT_EQ(title.At(320, 120), kLightGrey) << "the whole screen is the box";
    EXPECT_EQ(title.At(9, 100), kWhite) << "the groove";
    EXPECT_EQ(title.At(8, 100), kDarkGrey) << "the groove";
    EXPECT_GT(CountColour(title, kBlack, 100, 520, 11, 40), 200) << "the title line";
    EXPECT_GT(CountColour(title, kWhite, 100, 520, 12, 41), 100) << "its white shadow";
    // Line j starts at y 170 + 11 * j, so the ninth starts at 258 and y 269 closes the window
    // below it.
    EXPECT_GT(CountColour(title, kBlack, 116, 630, 170, 170 + 11 * 9), 1500) << "nine lines of description";
    EXPECT_EQ(CountColour(title, kBlack, 20, 110, 170, 265), 0) << "the description starts at x 116";
    const int pressAny = CountColour(title, kBlack, 200, 420, 280, 292);
    EXPECT_GT(pressAny, 50) << "Press any key...";
    EXPECT_EQ(CountColour(title, kBlack, 20, 630, 45, 160), 0) << "nothing between title and text";
    // After the key the first screen stands.
    EXPECT_EQ(run.shot.At(320, 84), 3);
}

TEST(TitleScreen, TheTitleCentresOn619Pixels) {
    const std::string path = ShotPath("centre");
    RunHeadless("21/12/1995 20:00:00", "SHOT:" + path + " SPACE");
    IndexedImage title;
    ASSERT_TRUE(ReadIndexedPng(path.c_str(), title));
    std::remove(path.c_str());
    // Both start beyond the opposite end of the screen, so a picture without black pixels leaves
    // right at -1 and fails the ASSERT_GT below instead of giving a false centre.
    int left = 640, right = -1;
    for (int y = 11; y <= 45; ++y)
        for (int x = 10; x < 630; ++x)
            if (title.At(x, y) == kBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left);
    // The ink's middle should be near 309.5; ink in columns 150 to 469 would hit it exactly. The
    // tolerance allows for blank columns at the sides of the first and last glyphs.
    EXPECT_NEAR((left + right) / 2.0, 619 / 2.0, 4) << left << ".." << right;
}

// The title screen reads one byte: an extended key's scan code is the command loop's first key.
TEST(TitleScreen, AnExtendedKeyLeavesItsSecondByte) {
    struct Case {
        const char* keys;
        bool tracking;
        int scale, beeps;
        const char* what;
    };
    // Scan codes are read as characters here: 84 is the code of 'T' and 50 that of '2'. A title
    // screen that swallowed both bytes would leave tracking off in the first case and give no beep
    // in the second.
    const Case cases[] = {
        {"SHIFT-F1", true, 10, 0, "scan code 84 toggles tracking like T"},
        {"ALT-M", false, 10, 1, "scan code 50 zooms out like 2: a beep at scale 10"},
        {"SPACE", false, 10, 0, "a plain key is used up"},
    };
    // A new run for each case, so tracking switched on by the first does not carry over to the
    // next.
    for (const Case& c : cases) {
        const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", c.keys);
        EXPECT_EQ(run.exitStatus, 0) << c.what << run.output;
        EXPECT_EQ(StateBool(run.state, "trackingOn"), c.tracking) << c.what;
        EXPECT_EQ(StateInt(run.state, "scale"), c.scale) << c.what;
        EXPECT_EQ(run.beeps, c.beeps) << c.what;
    }
}

TEST(ClosingScreen, StandsUntilEnterOverTheLastPicture) {
    const std::string path = ShotPath("closing");
    // SPACE passes the title and ALT-X brings up the closing screen. Q, SPACE, 5 and ESC must then
    // leave it standing for the shot, and ENTER ends the program.
    const HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SPACE ALT-X Q SPACE 5 ESC SHOT:" + path + " ENTER");
    EXPECT_EQ(run.exitStatus, 0);
    IndexedImage closing;
    ASSERT_TRUE(ReadIndexedPng(path.c_str(), closing)) << run.output;
    std::remove(path.c_str());
    EXPECT_EQ(closing.At(300, 200), kLightGrey) << "the box still stands after other keys";
    EXPECT_EQ(closing.At(58, 150), kDarkGrey) << "its groove";
    EXPECT_GT(CountColour(closing, kBlack, 60, 580, 62, 70), 50) << "the banner";
    EXPECT_GT(CountColour(closing, kBlack, 100, 580, 90, 98), 100) << "the farewell's first line";
    EXPECT_GT(CountColour(closing, kBlack, 100, 200, 100, 108), 20) << "\" Jovian system.\"";
    // Together with the count before it this pins the line break: ink near x 100, where the line
    // starts, and none from x 300 on.
    EXPECT_EQ(CountColour(closing, kBlack, 300, 580, 100, 108), 0) << "the second line is short";
    // Outside the box and its frame the last picture stays.
    EXPECT_EQ(closing.At(1, 5), kLightGrey) << "the menu bar";
    EXPECT_EQ(closing.At(20, 340), kLightGrey) << "the position table";
    EXPECT_EQ(closing.At(612, 100), kBlack) << "the sky view";
}

// --- reading the screens' texts, letter by letter ----------------------------------------------


struct ScreenText {
    // Names the screen in failure messages, and the loops test compares it to decide whether a
    // letter must occur.
    const char* screen;
    IndexedImage shot;
    InkBox region;
    // Computed from the known texts and the font, not found in the picture, so ink in the wrong
    // place shows up as a fault.
    std::vector<Letter> letters;
};

// The title screen's description and "Press any key...", and the closing screen's farewell, with
// the boxes their letters stand in.
std::vector<ScreenText> ScreenTexts() {
    const std::string titlePath = ShotPath("letters_title"), closingPath = ShotPath("letters_closing");
    RunHeadless("21/12/1995 20:00:00", "SHOT:" + titlePath + " SPACE ALT-X SHOT:" + closingPath + " ENTER");
    // Index 0 is the title screen and index 1 the closing screen throughout this function.
    std::vector<ScreenText> texts(2);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return the texts.
    EXPECT_TRUE(ReadIndexedPng(titlePath.c_str(), texts[0].shot));
    EXPECT_TRUE(ReadIndexedPng(closingPath.c_str(), texts[1].shot));
    std::remove(titlePath.c_str());
    std::remove(closingPath.c_str());
    // The pictures are already loaded; this surface serves to measure text, which depends on the
    // current font and size.
    OpenSurface();
    SetTextStyle(kSmallFont, 5);
    SetUserCharSize(4, 3, 1, 1);
    texts[0].screen = "title";
    texts[0].region = {10, 165, 629, 300};
    for (int j = 0; j < 9; ++j)
        for (const Letter& l : LettersOf(kTitleDescriptionLines[j], 116, 170 + 11 * j, 11)) texts[0].letters.push_back(l);
    // The same centring on 619 pixels as the title line: a text 119 wide would start at x 250.
    for (const Letter& l : LettersOf("Press any key...", (619 - TextWidth("Press any key...")) / 2, 280, 11))
        texts[0].letters.push_back(l);
    // The closing screen's farewell has a smaller style. It may be set only after the title's
    // letters are measured, or their boxes would shrink too.
    SetTextStyle(kSmallFont, 1);
    SetUserCharSize(1, 1, 1, 1);
    texts[1].screen = "closing";
    texts[1].region = {60, 85, 580, 115};
    for (const Letter& l : LettersOf(" I hope this program has been of use to you in your investigations of the", 100, 90, 10))
        texts[1].letters.push_back(l);
    for (const Letter& l : LettersOf(" Jovian system.", 100, 100, 10)) texts[1].letters.push_back(l);
    CloseSurface();
    return texts;
}

TEST(ScreenTexts, EveryLetterIsAGlyphOfItsOwn) {
    for (const ScreenText& text : ScreenTexts()) {
        // Guards against an empty pass: without letters there would be nothing to compare and no
        // fault to report.
        ASSERT_GT(text.letters.size(), 50u);
        for (const std::string& fault : LettersThatTouch(text.shot, text.region, kBlack, text.letters))
            ADD_FAILURE() << text.screen << ": " << fault;
    }
}

// A reader tells s from a from e by the loops: none in s, c, f, t; one in a, e, o, p, d, b.
TEST(ScreenTexts, LettersHaveTheLoopsOfTheirShapes) {
    struct Case {
        char letter;
        int loops;
    };
    // Loops are enclosed areas of background. 'g' counts one, so its tail must stay open, and 'r'
    // none.
    const Case cases[] = {{'s', 0}, {'c', 0}, {'f', 0}, {'t', 0}, {'r', 0}, {'a', 1}, {'e', 1},
                          {'o', 1}, {'p', 1}, {'d', 1}, {'b', 1}, {'g', 1}};
    for (const ScreenText& text : ScreenTexts())
        for (const Case& c : cases) {
            int seen = 0;
            for (const Letter& l : text.letters) {
                if (l.letter != c.letter) continue;
                ++seen;
                EXPECT_EQ(InkOf(text.shot, l.box, kBlack).Counters(), c.loops)
                    << text.screen << ": '" << c.letter << "' at (" << l.box.left << ", " << l.box.top << ")";
            }
            // The farewell contains no 'c' and no 'd', so a count of zero is right there. The
            // string_view makes this a comparison of characters, not of pointers.
            if (std::string_view(text.screen) == "title") {
                EXPECT_GT(seen, 0) << "the title has a '" << c.letter << "'";
            }
        }
}

}  // namespace
