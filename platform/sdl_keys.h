// How a key pressed in the window becomes the byte codes a PC keyboard's BIOS would give:
// a character, or 0 followed by the key's scan code. Pure: no window needed, so it is tested
// on its own.
#pragma once

#include <cstddef>
#include <cstdint>

enum class KeyResult : uint8_t {
    kNone,      // nothing to deliver (a lone modifier, an unknown key)
    kBytes,     // deliver bytes[0..count)
    kText,      // a printable key without Ctrl or Alt: its character comes as text input
};

struct KeyBytes {
    KeyResult result = KeyResult::kNone;
    uint8_t count = 0;
    uint8_t bytes[2] = {0, 0};
};

// keycode is an SDL_Keycode, modifiers an SDL_Keymod. Alt takes precedence over Ctrl, and Ctrl
// over Shift, the way the BIOS translation does it.
KeyBytes MapSdlKey(int32_t keycode, uint16_t modifiers);

// The printable ASCII characters of a UTF-8 text input event, in order; anything else (accented
// letters, symbols beyond ASCII) is dropped, since the program knows only ASCII. Returns how
// many were written to out.
std::size_t TextInputBytes(const char* utf8, uint8_t* out, std::size_t capacity);
