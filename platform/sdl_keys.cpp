#include "platform/sdl_keys.h"

#include <SDL.h>

namespace {

// Scan codes of the keys that never give a character, as the enhanced PC keyboard's BIOS
// reports them; 0 means the combination gives nothing.
struct ExtendedKey {
    SDL_Keycode keycode;
    uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, 59, 84, 94, 104},      {SDLK_F2, 60, 85, 95, 105},
    {SDLK_F3, 61, 86, 96, 106},      {SDLK_F4, 62, 87, 97, 107},
    {SDLK_F5, 63, 88, 98, 108},      {SDLK_F6, 64, 89, 99, 109},
    {SDLK_F7, 65, 90, 100, 110},     {SDLK_F8, 66, 91, 101, 111},
    {SDLK_F9, 67, 92, 102, 112},     {SDLK_F10, 68, 93, 103, 113},
    {SDLK_F11, 133, 135, 137, 139},  {SDLK_F12, 134, 136, 138, 140},
    {SDLK_HOME, 71, 71, 119, 151},   {SDLK_UP, 72, 72, 141, 152},
    {SDLK_PAGEUP, 73, 73, 132, 153}, {SDLK_LEFT, 75, 75, 115, 155},
    {SDLK_RIGHT, 77, 77, 116, 157},  {SDLK_END, 79, 79, 117, 159},
    {SDLK_DOWN, 80, 80, 145, 160},   {SDLK_PAGEDOWN, 81, 81, 118, 161},
    {SDLK_INSERT, 82, 82, 146, 162}, {SDLK_DELETE, 83, 83, 147, 163},
};

// Keys that give a control character; 0 for a combination that gives an extended code instead
// (its scan code in the ...Scan column) or nothing at all.
struct ControlKey {
    SDL_Keycode keycode;
    uint8_t plain, shift, ctrl;
    uint8_t shiftScan, ctrlScan, altScan;
};

constexpr ControlKey kControlKeys[] = {
    {SDLK_RETURN, 13, 13, 10, 0, 0, 28},
    {SDLK_KP_ENTER, 13, 13, 10, 0, 0, 166},
    {SDLK_ESCAPE, 27, 27, 27, 0, 0, 1},
    {SDLK_BACKSPACE, 8, 8, 127, 0, 0, 14},
    {SDLK_TAB, 9, 0, 0, 15, 148, 165},
};

// Alt with a letter gives the scan code of the letter's key.
constexpr uint8_t kAltLetterScan[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

// Alt and Ctrl with the other keys of the main block.
struct SymbolKey {
    char character;
    uint8_t altScan;
    uint8_t ctrlChar;   // 0: nothing
    uint8_t ctrlScan;   // 0: nothing
};

constexpr SymbolKey kSymbolKeys[] = {
    {'1', 120, 0, 0}, {'2', 121, 0, 3},  {'3', 122, 0, 0},  {'4', 123, 0, 0},
    {'5', 124, 0, 0}, {'6', 125, 30, 0}, {'7', 126, 0, 0},  {'8', 127, 0, 0},
    {'9', 128, 0, 0}, {'0', 129, 0, 0},  {'-', 130, 31, 0}, {'=', 131, 0, 0},
    {'[', 26, 27, 0}, {']', 27, 29, 0},  {'\\', 43, 28, 0}, {';', 39, 0, 0},
    {'\'', 40, 0, 0}, {'`', 41, 0, 0},   {',', 51, 0, 0},   {'.', 52, 0, 0},
    {'/', 53, 0, 0},
};

struct KeypadKey {
    SDL_Keycode keycode;
    char character;
};

// The keypad gives its characters whatever the Num Lock state: its digits are the program's
// zoom and pan keys.
constexpr KeypadKey kKeypadKeys[] = {
    {SDLK_KP_0, '0'}, {SDLK_KP_1, '1'}, {SDLK_KP_2, '2'},      {SDLK_KP_3, '3'},
    {SDLK_KP_4, '4'}, {SDLK_KP_5, '5'}, {SDLK_KP_6, '6'},      {SDLK_KP_7, '7'},
    {SDLK_KP_8, '8'}, {SDLK_KP_9, '9'}, {SDLK_KP_PERIOD, '.'}, {SDLK_KP_DIVIDE, '/'},
    {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_MINUS, '-'}, {SDLK_KP_PLUS, '+'},
};

KeyBytes Character(uint8_t code) {
    KeyBytes key;
    key.result = KeyResult::kBytes;
    key.count = 1;
    key.bytes[0] = code;
    return key;
}

KeyBytes Extended(uint8_t scan) {
    KeyBytes key;
    if (scan == 0) {
        return key;
    }
    key.result = KeyResult::kBytes;
    key.count = 2;
    key.bytes[1] = scan;
    return key;
}

KeyBytes Text() {
    KeyBytes key;
    key.result = KeyResult::kText;
    return key;
}

bool MapTableKey(SDL_Keycode keycode, bool alt, bool ctrl, bool shift, KeyBytes& out) {
    for (const ExtendedKey& key : kExtendedKeys) {
        if (key.keycode == keycode) {
            out = Extended(alt ? key.alt : ctrl ? key.ctrl : shift ? key.shift : key.plain);
            return true;
        }
    }
    for (const ControlKey& key : kControlKeys) {
        if (key.keycode != keycode) {
            continue;
        }
        if (alt) {
            out = Extended(key.altScan);
        } else if (ctrl) {
            out = key.ctrl != 0 ? Character(key.ctrl) : Extended(key.ctrlScan);
        } else if (shift) {
            out = key.shift != 0 ? Character(key.shift) : Extended(key.shiftScan);
        } else {
            out = Character(key.plain);
        }
        return true;
    }
    for (const KeypadKey& key : kKeypadKeys) {
        if (key.keycode == keycode) {
            out = Character(static_cast<uint8_t>(key.character));
            return true;
        }
    }
    return false;
}

KeyBytes MapMainBlockKey(SDL_Keycode keycode, bool alt, bool ctrl) {
    if (keycode >= 'a' && keycode <= 'z') {
        if (alt) {
            return Extended(kAltLetterScan[keycode - 'a']);
        }
        return ctrl ? Character(static_cast<uint8_t>(keycode - 'a' + 1)) : Text();
    }
    if (keycode == ' ') {
        return (alt || ctrl) ? Character(' ') : Text();
    }
    for (const SymbolKey& key : kSymbolKeys) {
        if (key.character != keycode) {
            continue;
        }
        if (alt) {
            return Extended(key.altScan);
        }
        if (ctrl) {
            return key.ctrlChar != 0 ? Character(key.ctrlChar) : Extended(key.ctrlScan);
        }
        return Text();
    }
    if (alt || ctrl) {
        return KeyBytes{};
    }
    // Any other key that types something (a layout's own letters and symbols) arrives as text.
    const bool printable = keycode >= ' ' && keycode != SDLK_DELETE &&
                           (keycode & SDLK_SCANCODE_MASK) == 0;
    return printable ? Text() : KeyBytes{};
}

}  // namespace

KeyBytes MapSdlKey(int32_t keycode, uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    KeyBytes out;
    if (MapTableKey(keycode, alt, ctrl, shift, out)) {
        return out;
    }
    return MapMainBlockKey(keycode, alt, ctrl);
}

std::size_t TextInputBytes(const char* utf8, uint8_t* out, std::size_t capacity) {
    std::size_t count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
        // Bytes of multi-byte sequences are all 0x80 or above, so skipping them drops the
        // whole character.
        if (*p >= 32 && *p < 127 && count < capacity) {
            out[count++] = *p;
        }
    }
    return count;
}
