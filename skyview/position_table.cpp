// The position table: each moon's offsets from Jupiter's centre and its angle from inferior
// conjunction, the row coloured by where the moon stands.
#include "skyview/position_table.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "ephemeris/instant.h"
#include "platform/graphics.h"
#include "platform/services.h"

namespace {

constexpr int kNameColumn = 16, kNorthSouthColumn = 80, kEastWestColumn = 152, kAngleColumn = 232;

// "  5.90 E": the magnitude right-aligned in 6, then the side it lies on.
void FormatOffset(double offset, char positive, char negative, char (&text)[16]) {
    std::snprintf(text, sizeof text, "%6.2f %c", std::fabs(offset), offset >= 0 ? positive : negative);
}

}  // namespace

PositionTexts FormatPositionTexts(const MoonEphemeris& ephemeris, int moon) {
    PositionTexts texts;
    FormatOffset(ephemeris.northOffset[moon], 'N', 'S', texts.northSouth);
    FormatOffset(ephemeris.westOffset[moon], 'W', 'E', texts.eastWest);
    std::snprintf(texts.angle, sizeof texts.angle, "%7.2f", ephemeris.orbitAngle[moon] * 180 / std::numbers::pi);
    return texts;
}

void WriteTextCell(int x, int y, int colour, std::string_view text) {
    VideoWriteString(x / 8, y / 8, static_cast<uint8_t>(colour + 128), text.substr(0, 80));
}

RowColours ChooseRowColours(const ProgramState& state, const int16_t (&markerX)[5], int moon) {
    const double west = state.ephemeris.westOffset[moon];
    const double north = state.ephemeris.northOffset[moon];
    const double angle = state.ephemeris.orbitAngle[moon];
    const int16_t x = markerX[moon];
    RowColours colours = (x > 3 && x < 636) ? RowColours{kLightGrey, kLightGrey} : RowColours{kRed, 63};
    if (std::sqrt(west * west + north * north) < 1) {
        // On the far side the moon is hidden behind the disk; on the near side it transits.
        colours = std::cos(angle) < 0 ? RowColours{62, 63} : RowColours{kBlue, 62};
    }
    return colours;
}

void ShowPositionTable(const ProgramState& state, const int16_t (&markerX)[5]) {
    int16_t positions[5];
    for (int i = 0; i < 5; ++i) positions[i] = markerX[i];
    for (int i = 1; i <= 4; ++i) {
        const int y = 16 * i + 264;
        const RowColours colours = ChooseRowColours(state, positions, i);
        const PositionTexts texts = FormatPositionTexts(state.ephemeris, i);
        SetFillSolid(colours.background);
        FillBar(9, y - 1, 304, y + 7);
        WriteTextCell(kNameColumn, y, colours.text, moonNames[i]);
        WriteTextCell(kNorthSouthColumn, y, colours.text, texts.northSouth);
        WriteTextCell(kEastWestColumn, y, colours.text, texts.eastWest);
        WriteTextCell(kAngleColumn, y, colours.text, texts.angle);
    }
}
