#include "platform/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint16_t kNoMod = KMOD_NONE;

struct KeyCase {
    const char* what;
    SDL_Keycode keycode;
    uint16_t modifiers;
    KeyResult result;
    int count;
    uint8_t first, second;
};

constexpr KeyResult kBytes = KeyResult::kBytes;
constexpr KeyResult kText = KeyResult::kText;
constexpr KeyResult kNone = KeyResult::kNone;

const KeyCase kCases[] = {
    // The five keys the command loop maps to codes of its own.
    {"Alt+X quits", SDLK_x, KMOD_LALT, kBytes, 2, 0, 45},
    {"right Alt+X quits as well", SDLK_x, KMOD_RALT, kBytes, 2, 0, 45},
    {"Alt+Shift+X is still Alt+X", SDLK_x, KMOD_LALT | KMOD_LSHIFT, kBytes, 2, 0, 45},
    {"Up", SDLK_UP, kNoMod, kBytes, 2, 0, 72},
    {"Down", SDLK_DOWN, kNoMod, kBytes, 2, 0, 80},
    {"Left", SDLK_LEFT, kNoMod, kBytes, 2, 0, 75},
    {"Right", SDLK_RIGHT, kNoMod, kBytes, 2, 0, 77},
    {"Shift+Right is Right on the grey keys", SDLK_RIGHT, KMOD_RSHIFT, kBytes, 2, 0, 77},
    // Extended keys that arrive as characters with their scan code.
    {"Shift+F1 toggles tracking like T", SDLK_F1, KMOD_LSHIFT, kBytes, 2, 0, 84},
    {"Alt+M zooms out like 2", SDLK_m, KMOD_LALT, kBytes, 2, 0, 50},
    // Function keys with and without Shift, Ctrl and Alt.
    {"F1", SDLK_F1, kNoMod, kBytes, 2, 0, 59},
    {"F10", SDLK_F10, kNoMod, kBytes, 2, 0, 68},
    {"Shift+F10", SDLK_F10, KMOD_LSHIFT, kBytes, 2, 0, 93},
    {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, kBytes, 2, 0, 94},
    {"Ctrl+F10", SDLK_F10, KMOD_RCTRL, kBytes, 2, 0, 103},
    {"Alt+F1", SDLK_F1, KMOD_LALT, kBytes, 2, 0, 104},
    {"Alt+F10", SDLK_F10, KMOD_LALT, kBytes, 2, 0, 113},
    {"Alt wins over Ctrl on F5", SDLK_F5, KMOD_LALT | KMOD_LCTRL, kBytes, 2, 0, 108},
    {"Ctrl wins over Shift on F5", SDLK_F5, KMOD_LSHIFT | KMOD_LCTRL, kBytes, 2, 0, 98},
    {"F12", SDLK_F12, kNoMod, kBytes, 2, 0, 134},
    // The navigation block.
    {"Home", SDLK_HOME, kNoMod, kBytes, 2, 0, 71},
    {"End", SDLK_END, kNoMod, kBytes, 2, 0, 79},
    {"PgUp", SDLK_PAGEUP, kNoMod, kBytes, 2, 0, 73},
    {"PgDn", SDLK_PAGEDOWN, kNoMod, kBytes, 2, 0, 81},
    {"Ins", SDLK_INSERT, kNoMod, kBytes, 2, 0, 82},
    {"Del is an extended key, not the DEL character", SDLK_DELETE, kNoMod, kBytes, 2, 0, 83},
    {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, kBytes, 2, 0, 115},
    {"Ctrl+PgUp", SDLK_PAGEUP, KMOD_LCTRL, kBytes, 2, 0, 132},
    {"Alt+Down", SDLK_DOWN, KMOD_LALT, kBytes, 2, 0, 160},
    // Alt with letters and digits.
    {"Alt+Q", SDLK_q, KMOD_LALT, kBytes, 2, 0, 16},
    {"Alt+A", SDLK_a, KMOD_LALT, kBytes, 2, 0, 30},
    {"Alt+Z", SDLK_z, KMOD_LALT, kBytes, 2, 0, 44},
    {"Alt+P", SDLK_p, KMOD_LALT, kBytes, 2, 0, 25},
    {"Alt+L", SDLK_l, KMOD_LALT, kBytes, 2, 0, 38},
    {"Alt+1", SDLK_1, KMOD_LALT, kBytes, 2, 0, 120},
    {"Alt+0", SDLK_0, KMOD_LALT, kBytes, 2, 0, 129},
    {"Alt+=", SDLK_EQUALS, KMOD_LALT, kBytes, 2, 0, 131},
    // Control keys.
    {"Enter", SDLK_RETURN, kNoMod, kBytes, 1, 13, 0},
    {"keypad Enter", SDLK_KP_ENTER, kNoMod, kBytes, 1, 13, 0},
    {"Shift+Enter is Enter", SDLK_RETURN, KMOD_LSHIFT, kBytes, 1, 13, 0},
    {"Ctrl+Enter is line feed", SDLK_RETURN, KMOD_LCTRL, kBytes, 1, 10, 0},
    {"Esc", SDLK_ESCAPE, kNoMod, kBytes, 1, 27, 0},
    {"Backspace", SDLK_BACKSPACE, kNoMod, kBytes, 1, 8, 0},
    {"Ctrl+Backspace", SDLK_BACKSPACE, KMOD_LCTRL, kBytes, 1, 127, 0},
    {"Tab", SDLK_TAB, kNoMod, kBytes, 1, 9, 0},
    {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, kBytes, 2, 0, 15},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, kBytes, 1, 1, 0},
    {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, kBytes, 1, 26, 0},
    {"Ctrl+2 is the NUL key", SDLK_2, KMOD_LCTRL, kBytes, 2, 0, 3},
    {"Ctrl+[ is Esc", SDLK_LEFTBRACKET, KMOD_LCTRL, kBytes, 1, 27, 0},
    {"Ctrl+5 gives nothing", SDLK_5, KMOD_LCTRL, kNone, 0, 0, 0},
    // The keypad gives digits whatever Num Lock says.
    {"keypad 8", SDLK_KP_8, kNoMod, kBytes, 1, '8', 0},
    {"keypad 2 with Num Lock", SDLK_KP_2, KMOD_NUM, kBytes, 1, '2', 0},
    {"keypad 0", SDLK_KP_0, kNoMod, kBytes, 1, '0', 0},
    {"keypad minus", SDLK_KP_MINUS, kNoMod, kBytes, 1, '-', 0},
    // Characters come from the text the layout produces.
    {"a letter", SDLK_t, kNoMod, kText, 0, 0, 0},
    {"a shifted letter", SDLK_t, KMOD_LSHIFT, kText, 0, 0, 0},
    {"a letter with Caps Lock", SDLK_t, KMOD_CAPS, kText, 0, 0, 0},
    {"a digit", SDLK_8, kNoMod, kText, 0, 0, 0},
    {"a shifted digit", SDLK_1, KMOD_LSHIFT, kText, 0, 0, 0},
    {"space", SDLK_SPACE, kNoMod, kText, 0, 0, 0},
    {"a letter with AltGr stays text", SDLK_q, KMOD_MODE, kText, 0, 0, 0},
    {"a layout's own letter", 0xE9, kNoMod, kText, 0, 0, 0},
    // Keys that give nothing.
    {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, kNone, 0, 0, 0},
    {"Caps Lock alone", SDLK_CAPSLOCK, kNoMod, kNone, 0, 0, 0},
    {"a media key", SDLK_AUDIOPLAY, kNoMod, kNone, 0, 0, 0},
};

TEST(SdlKeys, MapsEveryKeyOfTheTableAsThePcKeyboardDoes) {
    for (const KeyCase& c : kCases) {
        const KeyBytes key = MapSdlKey(c.keycode, c.modifiers);
        EXPECT_EQ(key.result, c.result) << c.what;
        EXPECT_EQ(key.count, c.count) << c.what;
        if (c.count >= 1) {
            EXPECT_EQ(key.bytes[0], c.first) << c.what;
        }
        if (c.count == 2) {
            EXPECT_EQ(key.bytes[1], c.second) << c.what;
        }
    }
}

TEST(SdlKeys, EveryAltLetterIsAnExtendedKeyWithADistinctScanCode) {
    bool seen[256] = {};
    for (SDL_Keycode letter = SDLK_a; letter <= SDLK_z; ++letter) {
        const KeyBytes key = MapSdlKey(letter, KMOD_LALT);
        ASSERT_EQ(key.count, 2) << static_cast<char>(letter);
        EXPECT_EQ(key.bytes[0], 0);
        EXPECT_GE(key.bytes[1], 16);
        EXPECT_LE(key.bytes[1], 50);
        EXPECT_FALSE(seen[key.bytes[1]]) << static_cast<char>(letter);
        seen[key.bytes[1]] = true;
    }
}

TEST(SdlKeys, NoExtendedCodeCollidesWithAnotherKey) {
    // The program tells keys apart by scan code alone, so two keys must never share one.
    const SDL_Keycode keys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6,
                                SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F12, SDLK_HOME,
                                SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT,
                                SDLK_DELETE, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    const uint16_t mods[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};
    const char* owner[256] = {};
    for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k) {
        owner[MapSdlKey(k, KMOD_LALT).bytes[1]] = "Alt+letter";
    }
    for (uint16_t mod : mods) {
        for (SDL_Keycode k : keys) {
            const KeyBytes key = MapSdlKey(k, mod);
            ASSERT_EQ(key.count, 2) << SDL_GetKeyName(k) << " mod " << mod;
            const bool shiftSameAsPlain = mod == KMOD_LSHIFT &&
                                          key.bytes[1] == MapSdlKey(k, KMOD_NONE).bytes[1];
            if (!shiftSameAsPlain) {
                EXPECT_EQ(owner[key.bytes[1]], nullptr)
                    << SDL_GetKeyName(k) << " mod " << mod << " code " << int{key.bytes[1]};
                owner[key.bytes[1]] = SDL_GetKeyName(k);
            }
        }
    }
}

TEST(SdlKeys, TextInputKeepsPrintableAsciiOnly) {
    struct TextCase {
        const char* what;
        const char* text;
        const char* expected;
    };
    const TextCase cases[] = {
        {"a capital letter", "T", "T"},
        {"a shifted symbol", "/", "/"},
        {"several characters at once", "12:3", "12:3"},
        {"an accented letter is dropped whole", "e\xC3\xA9x", "ex"},
        {"a three-byte character is dropped whole", "\xE2\x82\xAC" "5", "5"},
        {"a control character is not text", "\x07", ""},
        {"nothing", "", ""},
    };
    for (const TextCase& c : cases) {
        uint8_t out[32] = {};
        const std::size_t count = TextInputBytes(c.text, out, sizeof out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), count), c.expected) << c.what;
    }
}

TEST(SdlKeys, TextInputNeverWritesPastItsBuffer) {
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(TextInputBytes("abcdef", out, 3), 3u);
    EXPECT_EQ(out[2], 'c');
    EXPECT_EQ(out[3], 0xAA);
}

}  // namespace
