// Text echoed in messages: nothing typed, piped in or named reaches the terminal raw.
#include "text/message_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ShowForMessage, EscapesWhatATerminalWouldActOnAndCutsLongTexts) {
    struct Case {
        std::string text;
        std::size_t maxShown;
        const char* shown;
        const char* what;
    };
    const Case cases[] = {
        {"02/01/2027", 60, "02/01/2027", "plain text as it is"},
        {"a\rb\tc\nd", 60, "a\\rb\\tc\\nd", "CR, tab and line end by name"},
        {std::string("x\0y", 3), 60, "x\\x00y", "a NUL in hex"},
        {"\x1b[31mred", 60, "\\x1b[31mred", "an escape sequence loses its ESC"},
        {"del\x7f", 60, "del\\x7f", "DEL in hex"},
        {"c1 \xc2\x9b" "2J", 60, "c1 \\u009b2J", "a C1 control written in UTF-8"},
        {"Z\xc3\xbcrich", 60, "Z\xc3\xbcrich", "a two-byte letter kept"},
        {"\xe2\x82\xac 5 \xf0\x9f\x8c\x95", 60, "\xe2\x82\xac 5 \xf0\x9f\x8c\x95", "three- and four-byte characters kept"},
        {"back\\slash", 60, "back\\\\slash", "a backslash doubled, so that an escape is never ambiguous"},
        {"\xef\xbb\xbf" "2027-01-02", 60, "\\ufeff2027-01-02", "an invisible byte order mark named"},
        {"\xff\xfe" "2027", 60, "\\xff\\xfe2027", "bytes that begin no character (a UTF-16 mark)"},
        {"a\x80z", 60, "a\\x80z", "a continuation byte alone"},
        {"\xc3(", 60, "\\xc3(", "a lead byte without its continuation"},
        {"\xc3", 60, "\\xc3", "a lead byte at the very end"},
        {"\xe2\x82", 60, "\\xe2\\x82", "a three-byte character cut short"},
        {"\xc0\xaf", 60, "\\xc0\\xaf", "an overlong slash"},
        {"\xe0\x80\xaf", 60, "\\xe0\\x80\\xaf", "an overlong three-byte form"},
        {"\xed\xa0\x80", 60, "\\xed\\xa0\\x80", "a UTF-16 surrogate"},
        {"\xf4\x90\x80\x80", 60, "\\xf4\\x90\\x80\\x80", "past U+10FFFF"},
        {"\xf8\x88\x80\x80\x80", 60, "\\xf8\\x88\\x80\\x80\\x80", "a five-byte form"},
        {"Latin-1 Z\xfcrich", 60, "Latin-1 Z\\xfcrich", "a Latin-1 letter is not UTF-8"},
        {"abcdefghij", 4, "abcd...", "cut after the bytes shown"},
        {"abcd", 4, "abcd", "a text of exactly the bytes shown is whole"},
        {"abc\xc3\xbc", 4, "abc...", "the cut never splits a character"},
        {"abc\xc3\xbc", 5, "abc\xc3\xbc", "a character ending on the limit is whole"},
    };
    for (const Case& c : cases) {
        char out[64];
        const std::size_t n = ShowForMessage(c.text, out, sizeof out, c.maxShown);
        EXPECT_STREQ(out, c.shown) << c.what;
        EXPECT_EQ(n, std::string(c.shown).size()) << c.what;
    }
}

TEST(ShowForMessage, NeverWritesPastTheBuffer) {
    struct Case {
        std::string text;
        std::size_t capacity;
        const char* shown;
        const char* what;
    };
    const Case cases[] = {
        {"\x01\x02\x03\x04", 8, "\\x01...", "escapes that do not fit are cut, and the cut is shown"},
        {"\xff\xff\xff", 8, "\\xff...", "so are escaped bytes"},
        {"abc", 4, "abc", "a text that fits with its NUL"},
        {"abcd", 1, "", "room for the NUL alone"},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof out);
        const std::size_t n = ShowForMessage(c.text, out, c.capacity);
        EXPECT_STREQ(out, c.shown) << c.what;
        EXPECT_LT(n, c.capacity) << c.what;
        for (std::size_t k = c.capacity; k < sizeof out; ++k) EXPECT_EQ(out[k], '#') << c.what << " at " << k;
    }
}

// Whatever two bytes are given, the message holds no control byte, and a byte above 0x7f only
// where the two make one printable character, which is then kept as it is.
TEST(ShowForMessage, EveryPairOfBytesComesOutPrintable) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char text[2] = {static_cast<char>(a), static_cast<char>(b)};
            char out[64];
            const std::size_t n = ShowForMessage(std::string_view(text, 2), out, sizeof out);
            bool high = false;
            for (std::size_t k = 0; k < n; ++k) {
                const unsigned char c = static_cast<unsigned char>(out[k]);
                ASSERT_TRUE(c >= 0x20 && c != 0x7f) << a << " " << b;
                high = high || c >= 0x80;
            }
            const bool character = a >= 0xc2 && a <= 0xdf && b >= 0x80 && b <= 0xbf && !(a == 0xc2 && b < 0xa0);
            EXPECT_EQ(high, character) << a << " " << b;
            if (character) {
                EXPECT_EQ(std::string(out, n), std::string(text, 2)) << a << " " << b;
            }
        }
    }
}

}  // namespace
