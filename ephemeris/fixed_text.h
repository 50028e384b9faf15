// Short texts of a fixed capacity: no heap, ever. Characters are 1-based cells where the
// entry fields edit them (cell k is text[k - 1]).
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t Capacity>
struct FixedText {
    char chars[Capacity + 1] = {};
    std::size_t length = 0;

    static constexpr std::size_t capacity = Capacity;

    FixedText() = default;
    FixedText(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose

    // Longer texts are cut to the capacity, as the fixed-size strings always were.
    void Assign(std::string_view text) {
        length = text.size() < Capacity ? text.size() : Capacity;
        std::memcpy(chars, text.data(), length);
        chars[length] = '\0';
    }
    void Append(std::string_view text) {
        std::size_t room = Capacity - length;
        std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(chars + length, text.data(), n);
        length += n;
        chars[length] = '\0';
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }
    void Clear() { length = 0; chars[0] = '\0'; }

    std::string_view View() const { return std::string_view(chars, length); }
    const char* CStr() const { return chars; }
    char& operator[](std::size_t i) { return chars[i]; }
    char operator[](std::size_t i) const { return chars[i]; }
    bool operator==(std::string_view other) const { return View() == other; }
};
