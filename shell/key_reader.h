// The key reader that the command loop and every command share.
#pragma once

#include <cstdint>

#include "shell/program_state.h"

// The characters '0' to '9'.
KeySet DigitKeys();

// Blocks until a key in the accepted set is pressed; letters come upper-cased, extended keys
// mapped (72 Up 252, 80 Down 253, 75 Left 254, 77 Right 255, 45 Alt+X 250).
uint8_t ReadCommandKey(const KeySet& accepted);
