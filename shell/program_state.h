// The one program-wide state record. Statically allocated, nothing in it is ever freed or
// reallocated; functions take it by reference so a test can build a fresh one.
// Per-moon arrays are indexed 1 to 4 (Io, Europa, Ganymede, Callisto); element 0 is unused.
#pragma once

#include <bitset>
#include <cstdint>

#include "ephemeris/fixed_text.h"
#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"

// Key codes: characters upper-cased; five extended keys get codes of their own.
inline constexpr uint8_t keyBackspace = 8;
inline constexpr uint8_t keyEnter = 13;
inline constexpr uint8_t keyEsc = 27;
inline constexpr uint8_t keyQuit = 250;
inline constexpr uint8_t keyUp = 252;
inline constexpr uint8_t keyDown = 253;
inline constexpr uint8_t keyLeft = 254;
inline constexpr uint8_t keyRight = 255;

using KeySet = std::bitset<256>;

struct MenuState {
    int16_t currentMenu = 0;
    bool pullDownOpen = false;
    int16_t highlightedItem = 0;
    // A pull-down's picture stands over the saved screen area (pullDownOpen alone can be true
    // with nothing shown, on Realtime or after an abandoned entry closed it).
    bool pictureShown = false;
    // The sky view was redrawn while the picture stood over it: what was saved is out of date.
    bool skyViewRedrawnUnder = false;
};

struct ScreenLayout {
    int16_t lineHeight = 0;
    int16_t charWidth = 0;
    int16_t menuX[6] = {};
    uint16_t aspectX = 0;
    uint16_t aspectY = 0;
};

inline constexpr int kPictureRecords = 101;
inline constexpr int kPictureBytes = kPictureRecords * 128;
inline constexpr int kLayoutWordCount = 54;

struct MenuPictureData {
    uint8_t pictureData[kPictureBytes] = {};
    int16_t layoutWords[kLayoutWordCount + 1] = {};  // 1..54
    bool pictureFileLoaded = false;
};

struct ViewSettings {
    int16_t currentView = 0;
    int16_t xSign = 1;
    int16_t ySign = -1;
    int16_t scale = 10;
    int16_t maxScale = 44;
    int16_t centreX = 320;
    int16_t centreY = 84;
    uint8_t diskColour = 3;
};

inline constexpr int kMarkerBackgroundBytes = 100;

struct MoonMarkers {
    int16_t markerX[5] = {};
    int16_t markerY[5] = {};
    int16_t markerSize[5] = {};
    int16_t dialX[5] = {};
    int16_t dialY[5] = {};
    int16_t prevMarkerX[5] = {};
    int16_t prevMarkerY[5] = {};
    int16_t prevMarkerSize[5] = {};
    int16_t prevDialX[5] = {};
    int16_t prevDialY[5] = {};
    uint8_t markerBackground[5][kMarkerBackgroundBytes] = {};
};

struct TrackSettings {
    int16_t trackDays = 28;
};

struct AnimationSettings {
    uint16_t incrementHours = 0;
    uint16_t incrementMinutes = 0;
    uint16_t incrementSeconds = 0;
    FixedText<10> incrementText;
    FixedText<10> incrementMask;
};

inline constexpr int kSaveUnderBytes = 4000;

struct ProgramState {
    MenuState menu;
    ScreenLayout layout;
    MenuPictureData pictures;
    uint8_t saveUnder[kSaveUnderBytes] = {};
    KeySet acceptedKeys;
    ObservationInstant instant;
    InstantTexts texts;
    MoonEphemeris ephemeris;
    ViewSettings view;
    MoonMarkers markers;
    TrackSettings tracks;
    AnimationSettings animation;
    bool trackingOn = false;
};

// The program's single instance.
extern ProgramState gProgram;

// Layout word n (1..54) of the menu picture file, as a signed 16-bit value.
inline int16_t LayoutWord(const ProgramState& state, int n) { return state.pictures.layoutWords[n]; }

// The block of layout words of pull-down menu m (0..3), starting at word 7 * m + 13.
struct MenuBlock {
    int16_t itemCount;
    int16_t pictureSpanX;
    int16_t pictureSpanY;
    int16_t itemTop;
    uint16_t pictureOffset;
};
inline MenuBlock MenuBlockOf(const ProgramState& state, int m) {
    int k = 7 * m + 13;
    return MenuBlock{LayoutWord(state, k), LayoutWord(state, k + 1), LayoutWord(state, k + 2),
                     LayoutWord(state, k + 4), static_cast<uint16_t>(LayoutWord(state, k + 5))};
}
inline int16_t TextBarShift(const ProgramState& state) { return LayoutWord(state, 1); }
