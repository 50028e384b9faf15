// Text a user typed, piped in or named, made safe to echo in a one-line message. Every layer
// writes such messages (the tools, the program, the window and headless backends, the sound
// device's reasons), so this sits below all of them and includes nothing of the project.
#pragma once

#include <cstddef>
#include <string_view>

// Writes text for a one-line message: control bytes (a CR, an ESC, a NUL) as \r, \x1b, \x00,
// C1 controls as \u009b, an invisible byte order mark as \ufeff, each byte that is not part of
// a well-formed UTF-8 character as \xff, a backslash doubled, and at most maxShown bytes of
// it followed by "..." when it is longer (never cutting a character in two). Returns the
// length written, at most capacity - 1, with a terminating NUL.
std::size_t ShowForMessage(std::string_view text, char* out, std::size_t capacity, std::size_t maxShown = 60);
