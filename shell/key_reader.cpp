// The key reader: one key at a time, letters upper-cased, the extended keys mapped.
#include "shell/key_reader.h"

#include "platform/services.h"

namespace {

// Only five extended keys have codes of their own; any other scan code stands for itself, so
// Shift+F1 (84) reads as 'T' and Alt+M (50) as '2'.
uint8_t MapScanCode(uint8_t scan) {
    switch (scan) {
        case 72: return keyUp;
        case 80: return keyDown;
        case 75: return keyLeft;
        case 77: return keyRight;
        case 45: return keyQuit;
        default: return scan;
    }
}

}  // namespace

KeySet DigitKeys() {
    KeySet digits;
    for (int c = '0'; c <= '9'; ++c) digits.set(static_cast<std::size_t>(c));
    return digits;
}

uint8_t ReadCommandKey(const KeySet& accepted) {
    const KeySet keys = accepted;
    for (;;) {
        uint8_t key = ReadKeyByte();
        if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
        if (key == 0 && KeyWaiting()) key = MapScanCode(ReadKeyByte());
        if (keys.test(key)) return key;
    }
}
