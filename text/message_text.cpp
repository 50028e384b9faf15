#include "text/message_text.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 character at the start of text, or 0 when its first
// byte begins none: a stray continuation byte, an overlong form, a surrogate, a code point
// past U+10FFFF or a character cut short. A terminal shows such bytes as it likes, or takes
// them as the start of something else, so a message never writes them raw.
std::size_t CharacterLength(std::string_view text) {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return 0;
    }
    return length;
}

// What stands in the message for the character (or lone byte) of length bytes at the start of
// text; returns the piece's length.
int Piece(std::string_view text, std::size_t length, char (&piece)[12]) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (length == 0) return std::snprintf(piece, sizeof piece, "\\x%02x", c);
    if (c == '\r' || c == '\n' || c == '\t') {
        return std::snprintf(piece, sizeof piece, "\\%c", c == '\r' ? 'r' : c == '\n' ? 'n' : 't');
    }
    if (c < 0x20 || c == 0x7f) return std::snprintf(piece, sizeof piece, "\\x%02x", c);
    // C1 control characters (U+0080 to U+009F) act on a terminal too, and a byte order mark
    // (U+FEFF) shows as nothing at all.
    if (c == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0) {
        return std::snprintf(piece, sizeof piece, "\\u%04x", static_cast<unsigned char>(text[1]));
    }
    if (text.substr(0, 3) == "\xef\xbb\xbf") return std::snprintf(piece, sizeof piece, "\\ufeff");
    if (c == '\\') return std::snprintf(piece, sizeof piece, "\\\\");
    for (std::size_t k = 0; k < length; ++k) piece[k] = text[k];
    return static_cast<int>(length);
}

}  // namespace

std::size_t ShowForMessage(std::string_view text, char* out, std::size_t capacity, std::size_t maxShown) {
    if (capacity == 0) return 0;
    std::size_t n = 0;
    auto put = [&](const char* piece, std::size_t length) {
        if (n + length >= capacity) return false;
        for (std::size_t k = 0; k < length; ++k) out[n++] = piece[k];
        return true;
    };
    bool cut = false;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t length = CharacterLength(text.substr(k));
        const std::size_t taken = length == 0 ? 1 : length;
        char piece[12];
        if (k + taken > maxShown || !put(piece, static_cast<std::size_t>(Piece(text.substr(k), length, piece)))) {
            cut = true;
            break;
        }
        k += taken;
    }
    if (cut) put("...", 3);
    out[n] = '\0';
    return n;
}
