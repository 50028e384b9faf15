#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/sdl_scale.h"
#include "platform/sdl_window.h"
#include "tests/support/one_pixel_scale.h"

namespace {

TEST(SdlGeometry, KeepsTheFourToThreeShapeAndEnlargesByWholeFactorsFirst) {
    struct Case {
        const char* what;
        int outputWidth, outputHeight;
        PresentGeometry expected;
    };
    const Case cases[] = {
        {"the opening size: twice across, three times down", 1280, 960, {0, 0, 1280, 960, 2, 3}},
        {"a wide window gets bars left and right", 1920, 1080, {240, 0, 1440, 1080, 3, 4}},
        {"a tall window gets bars above and below", 800, 1000, {0, 200, 800, 600, 2, 2}},
        {"the logical size itself", 640, 480, {0, 0, 640, 480, 1, 2}},
        {"smaller than the page still shows it, once", 320, 240, {0, 0, 320, 240, 1, 1}},
        {"a 4K screen", 3840, 2160, {480, 0, 2880, 2160, 5, 7}},
        {"an odd size centres by truncation", 1001, 751, {0, 0, 1001, 750, 2, 3}},
        {"an empty window", 0, 0, {0, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const PresentGeometry g = ComputePresentGeometry(c.outputWidth, c.outputHeight);
        EXPECT_EQ(g.x, c.expected.x) << c.what;
        EXPECT_EQ(g.y, c.expected.y) << c.what;
        EXPECT_EQ(g.width, c.expected.width) << c.what;
        EXPECT_EQ(g.height, c.expected.height) << c.what;
        EXPECT_EQ(g.factorX, c.expected.factorX) << c.what;
        EXPECT_EQ(g.factorY, c.expected.factorY) << c.what;
        // The enlarged page reaches the picture, so the last step never enlarges by more
        // than one pixel's worth.
        EXPECT_GE(g.factorX * kScreenWidth, g.width) << c.what;
        EXPECT_GE(g.factorY * kScreenHeight, g.height) << c.what;
    }
}

TEST(SdlGeometry, OpensAtTheLargestFourToThreeSizeThatFits) {
    struct Case {
        const char* what;
        int desktopWidth, desktopHeight;
        int width, height;
    };
    const Case cases[] = {
        {"a large desktop stops at 1280 x 960", 2560, 1440, 1280, 960},
        {"exactly the largest size", 1280, 960, 1280, 960},
        {"a short desktop limits by height", 1366, 720, 960, 720},
        {"a narrow desktop limits by width", 1000, 1000, 1000, 750},
        {"a tiny desktop keeps a usable window", 200, 100, 320, 240},
        {"sizes stay whole in both directions", 1283, 2000, 1280, 960},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        InitialWindowSize(c.desktopWidth, c.desktopHeight, width, height);
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        EXPECT_EQ(width * 3, height * 4) << c.what;
    }
}

// The window tests share one window for the whole run. Without an X display they use SDL's
// offscreen driver when it is available.
class SdlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == 0) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char error[200] = {};
        opened_ = SdlInit(error, sizeof error);
        if (!opened_) {
            std::fprintf(stderr, "no window: %s\n", error);
        } else {
            OpenSurface();
        }
    }

    void SetUp() override {
        if (!opened_) {
            GTEST_SKIP() << "no display to open a window on";
        }
        DrainKeys();
    }

    static void DrainKeys() {
        SdlPumpEvents();
        while (KeyWaiting()) {
            ReadKeyByte();
        }
    }

    static void PushKeyDown(SDL_Keycode keycode, uint16_t modifiers) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    static void PushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        SDL_PushEvent(&event);
    }

    static inline bool opened_ = false;
};

TEST_F(SdlWindowTest, ShowsEveryColourOfThePageInItsPlaceInTheFourToThreeArea) {
    SetVisualPage(0);
    SetActivePage(0);
    ClearDevice();
    // Sixteen vertical stripes of 40 pixels, one per colour, and a white block on page 1
    // that must not show while page 0 is visible.
    for (int colour = 0; colour < 16; ++colour) {
        SetFillSolid(colour);
        FillBar(colour * 40, 0, colour * 40 + 39, kScreenHeight - 1);
    }
    SetActivePage(1);
    SetFillSolid(kWhite);
    FillBar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    SetActivePage(0);

    static std::vector<uint32_t> pixels(4096 * 4096);
    int width = 0, height = 0;
    ASSERT_TRUE(SdlReadBackWindow(pixels.data(), static_cast<int>(pixels.size()), width, height));
    const PresentGeometry g = ComputePresentGeometry(width, height);
    for (int colour = 0; colour < 16; ++colour) {
        for (int pageY : {20, 175, 330}) {
            const int pageX = colour * 40 + 20;
            const int x = g.x + (pageX * g.width + g.width / 2) / kScreenWidth;
            const int y = g.y + (pageY * g.height + g.height / 2) / kScreenHeight;
            EXPECT_EQ(pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF, kPalette[colour])
                << "colour " << colour << " at page (" << pageX << ", " << pageY << ")";
        }
    }
    // The bars of the letterbox are black.
    if (g.x > 2) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(height / 2) * width + 1] & 0xFFFFFF, 0u);
    }
}

TEST_F(SdlWindowTest, KeyPressesBecomeTheBytesOfAPcKeyboard) {
    PushKeyDown(SDLK_x, KMOD_LALT);             // Alt+X
    PushKeyDown(SDLK_t, KMOD_LSHIFT);           // T typed: the text gives the character
    PushText("T");
    PushKeyDown(SDLK_KP_8, KMOD_NUM);           // keypad 8 with Num Lock: one '8', not two
    PushText("8");
    PushKeyDown(SDLK_LSHIFT, KMOD_LSHIFT);      // a modifier alone gives nothing
    PushKeyDown(SDLK_RETURN, KMOD_NONE);
    PushKeyDown(SDLK_F1, KMOD_LSHIFT);
    const uint8_t expected[] = {0, 45, 'T', '8', 13, 0, 84};
    for (uint8_t byte : expected) {
        ASSERT_TRUE(KeyWaiting());
        EXPECT_EQ(ReadKeyByte(), byte);
    }
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(SdlWindowTest, KeyWaitingConsumesNothing) {
    PushKeyDown(SDLK_ESCAPE, KMOD_NONE);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyByte(), 27);
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(SdlWindowTest, KeyWaitingIsPacedToTheDisplayAndReturnsPromptly) {
    // Thirty polls without a key are thirty frames: about half a second, never a spin that
    // would run an animation unwatchably fast, and never a stall. The bounds are wide so a
    // loaded machine cannot fail them.
    const Uint64 start = SDL_GetTicks64();
    for (int i = 0; i < 30; ++i) {
        PutPixel(i, 0, i % 16);  // a change to show each time
        ASSERT_FALSE(KeyWaiting());
    }
    const Uint64 elapsed = SDL_GetTicks64() - start;
    EXPECT_GE(elapsed, 400u);
    EXPECT_LE(elapsed, 5000u);
}

TEST_F(SdlWindowTest, AKeyAlreadyWaitingIsReportedAtOnce) {
    PushKeyDown(SDLK_RETURN, KMOD_NONE);
    const Uint64 start = SDL_GetTicks64();
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(KeyWaiting());
    }
    EXPECT_LT(SDL_GetTicks64() - start, 400u);
    EXPECT_EQ(ReadKeyByte(), 13);
}

TEST_F(SdlWindowTest, ShowsTheChangedRowsOfAPageAlreadyShown) {
    // Only changed rows are drawn again: a later change must still reach the window.
    SetVisualPage(0);
    SetActivePage(0);
    ClearDevice();
    static std::vector<uint32_t> pixels(4096 * 4096);
    int width = 0, height = 0;
    ASSERT_TRUE(SdlReadBackWindow(pixels.data(), static_cast<int>(pixels.size()), width, height));
    SetFillSolid(kLightRed);
    FillBar(300, 200, 339, 219);
    KeyWaiting();  // shows what changed
    const PresentGeometry g = ComputePresentGeometry(width, height);
    const int x = g.x + (320 * g.width + g.width / 2) / kScreenWidth;
    const int y = g.y + (210 * g.height + g.height / 2) / kScreenHeight;
    ASSERT_TRUE(SdlReadBackWindow(pixels.data(), static_cast<int>(pixels.size()), width, height));
    EXPECT_EQ(pixels[static_cast<std::size_t>(y) * width + x], kPalette[kLightRed]);
}

// Every pixel of the window against the picture computed one pixel at a time: black bars
// around the 4:3 area, the page scaled into it.
void ExpectWindowShowsPage(const char* when) {
    static std::vector<uint32_t> pixels(4096 * 4096);
    int width = 0, height = 0;
    ASSERT_TRUE(SdlReadBackWindow(pixels.data(), static_cast<int>(pixels.size()), width, height)) << when;
    const PresentGeometry g = ComputePresentGeometry(width, height);
    std::vector<AxisSample> columns(g.width), rows(g.height);
    BuildAxisSamples(kScreenWidth, g.factorX, g.width, columns.data());
    BuildAxisSamples(kScreenHeight, g.factorY, g.height, rows.data());
    const uint8_t* page = VisiblePagePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= g.x && x < g.x + g.width && y >= g.y && y < g.y + g.height;
            const uint32_t expected =
                inside ? OnePixel(page, kScreenWidth, kPalette, rows[y - g.y], columns[x - g.x]) : 0;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * width + x], expected)
                << when << ": window pixel " << x << ", " << y << " of " << width << " x " << height;
        }
    }
}

TEST_F(SdlWindowTest, ShowsThePagePixelForPixelAfterEachChange) {
    SetVisualPage(0);
    SetActivePage(0);
    uint32_t seed = 99;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            if ((seed >> 16) % 5 == 0) PutPixel(x, y, static_cast<int>((seed >> 24) & 15));
        }
    }
    ExpectWindowShowsPage("a random page");
    // Changed rows alone are drawn again: one row, a block, the first and the last row.
    SetFillSolid(kYellow);
    FillBar(100, 150, 500, 150);
    ExpectWindowShowsPage("one row changed");
    SetFillSolid(kBlue);
    FillBar(0, 20, 639, 90);
    FillBar(0, 0, 10, 0);
    FillBar(630, 349, 639, 349);
    ExpectWindowShowsPage("a block and the first and last rows changed");
}

TEST_F(SdlWindowTest, AFullQueueDropsWholeKeysAndNeverSplitsAnExtendedOne) {
    // 40 Up presses need 80 bytes: only whole ones that fit are kept.
    for (int i = 0; i < 40; ++i) {
        PushKeyDown(SDLK_UP, KMOD_NONE);
    }
    int bytes = 0;
    while (KeyWaiting()) {
        const uint8_t first = ReadKeyByte();
        ASSERT_EQ(first, 0) << "after " << bytes << " bytes";
        ASSERT_TRUE(KeyWaiting());
        ASSERT_EQ(ReadKeyByte(), 72);
        bytes += 2;
    }
    EXPECT_GT(bytes, 0);
    EXPECT_LT(bytes, 80);
}

TEST_F(SdlWindowTest, ReadLineWaitsForEnterAndDropsTheKeysBeforeIt) {
    PushKeyDown(SDLK_a, KMOD_NONE);
    PushText("a");
    PushKeyDown(SDLK_F4, KMOD_NONE);  // its scan code 62 must not count as anything
    PushKeyDown(SDLK_RETURN, KMOD_NONE);
    PushKeyDown(SDLK_b, KMOD_NONE);
    PushText("b");
    ReadLine();
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyByte(), 'b');
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            ReadKeyByte();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlWindowTest, AStopSignalEndsTheProgramWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                std::raise(signal);
                KeyWaiting();
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << "signal " << signal;
    }
}

TEST(SdlNoDisplay, SaysSoInOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            char error[200] = {};
            const bool opened = SdlInit(error, sizeof error);
            std::fprintf(stderr, "[%s]\n", error);
            std::exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(1), "^\\[no display[^\n]*\\]\n$");
}

}  // namespace
