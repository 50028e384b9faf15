// The letters of texts on a screenshot: where each one stands (by the surface's own measures of
// the text style set when the boxes are made) and whether the ink there keeps them apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ink_shapes.h"
#include "platform/graphics.h"
#include "png_reader.h"

struct Letter {
    char letter;
    InkBox box;  // its advance, over the whole line pitch
};

// The letters of one line drawn at (x, y) in the current text style, in lines `pitch` rows apart.
inline std::vector<Letter> LettersOf(std::string_view text, int x, int y, int pitch) {
    std::vector<Letter> letters;
    for (size_t i = 0; i < text.size(); ++i) {
        const int left = x + TextWidth(text.substr(0, i)), right = x + TextWidth(text.substr(0, i + 1)) - 1;
        letters.push_back(Letter{text[i], InkBox{left, y, right, y + pitch - 1}});
    }
    return letters;
}

inline InkMask InkOf(const IndexedImage& shot, InkBox box, int colour) {
    return InkMask(box, [&](int x, int y) { return shot.At(x, y) == colour; });
}

// Every piece of ink in the region lies inside one letter's box, and every letter that is not
// a space has ink: letters neither touch each other nor the lines above and below. Returns what
// went wrong, one line each.
inline std::vector<std::string> LettersThatTouch(const IndexedImage& shot, InkBox region, int colour,
                                                 const std::vector<Letter>& letters) {
    std::vector<std::string> faults;
    const auto name = [](const Letter& l) { return std::string("'") + l.letter + "' at x " + std::to_string(l.box.left); };
    for (const InkPiece& piece : InkOf(shot, region, colour).Pieces()) {
        const Letter* home = nullptr;
        for (const Letter& l : letters)
            if (piece.box.left >= l.box.left && piece.box.right <= l.box.right && piece.box.top >= l.box.top &&
                piece.box.bottom <= l.box.bottom)
                home = &l;
        if (!home) {
            std::string touching;
            for (const Letter& l : letters)
                if (!(piece.box.right < l.box.left || piece.box.left > l.box.right || piece.box.bottom < l.box.top ||
                      piece.box.top > l.box.bottom))
                    touching += " " + name(l);
            faults.push_back("ink at (" + std::to_string(piece.box.left) + ", " + std::to_string(piece.box.top) +
                             ") spans" + touching);
        }
    }
    for (const Letter& l : letters)
        if (l.letter != ' ' && InkOf(shot, l.box, colour).Count() == 0) faults.push_back(name(l) + " has no ink");
    return faults;
}
