// korvel-make-dta OUTPUT: draws the four pull-down pictures with the program's own surface
// and writes the menu picture file korvel.dta (54 layout words, then the pictures).
//
// The pictures carry the static parts of each pull-down: a blue panel with a bevelled frame,
// the labels, and black wells where the program writes the values in yellow. Every position
// follows the program's own geometry (menus and entry fields): a label is drawn one character
// and two pixels right of the pull-down's edge, so the value the program draws right after it
// continues the same text line.
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/services.h"
#include "shell/menus.h"
#include "shell/picture_file.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "skyview/projection.h"

namespace {

// The description: the menu text style and each pull-down's size and lines.
constexpr int16_t kTextBarShift = -2;  // centres the 8 x 8 glyphs' ink in the title bars
constexpr int16_t kMenuFont = kDefaultFont;
constexpr int16_t kCharSize[4] = {1, 1, 1, 1};

struct PullDownDescription {
    int16_t itemCount, spanX, spanY, itemTop;
};
// Newcalc hangs over the compass letters: it reaches down to the compass area's last row, so no
// letter is left half covered, whatever the instrument.
constexpr PullDownDescription kPullDowns[kPullDownCount] = {
    {2, 157, kCompassArea.y2 - kPullDownPictureTop, 0},  // Newcalc: " Date: " and " Time: "
    {4, 114, 51, 2},  // View: the four instruments
    {1, 94, 24, 0},   // Tracks: " Days: "
    {2, 181, 36, 0},  // Animation: " Increment: " and " Tracking : "
};

constexpr int kPanel = kBlue;
constexpr int kLabelColour = kWhite;
constexpr int kFirstPictureOffset = 128;

void PutWord(uint8_t* file, int n, int16_t value) {
    file[2 * (n - 1)] = static_cast<uint8_t>(value & 0xFF);
    file[2 * (n - 1) + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Lit from the top right like the program's own boxes: a light grey rim, then white on the top
// and right, dark grey on the left and bottom.
void DrawPanel(int x1, int y1, int x2, int y2) {
    SetColour(kLightGrey);
    DrawRectangle(x1, y1, x2, y2);
    SetColour(kWhite);
    DrawLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    DrawLine(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
    SetColour(kDarkGrey);
    DrawLine(x1 + 1, y1 + 2, x1 + 1, y2 - 1);
    DrawLine(x1 + 2, y2 - 1, x2 - 2, y2 - 1);
    SetFillSolid(kPanel);
    FillBar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

// A sunken black well holding text rows top..bottom from x for cells characters, with clear
// pixels either side of the text; it takes in the entry fields' erase bars, which reach two
// pixels left of a cell and one row above it.
void DrawWell(const ProgramState& state, int x, int top, int bottom, int cells) {
    const int x1 = x - 4, x2 = x + cells * state.layout.charWidth + 2, y1 = top - 3, y2 = bottom + state.layout.lineHeight + 2;
    SetFillSolid(kBlack);
    FillBar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    SetColour(kDarkGrey);
    DrawLine(x1, y1, x2, y1);
    DrawLine(x1, y1, x1, y2);
    SetColour(kWhite);
    DrawLine(x1 + 1, y2, x2, y2);
    DrawLine(x2, y1 + 1, x2, y2);
}

int LabelX(const ProgramState& state, int menu) { return MenuTitleX(state, menu) + state.layout.charWidth + 2; }
int ValueX(const ProgramState& state, int menu, const char* label) { return LabelX(state, menu) + TextWidth(label); }

void DrawLabel(const ProgramState& state, int menu, int y, const char* label) {
    SetColour(kLabelColour);
    DrawText(LabelX(state, menu), y, label);
}

void DrawNewcalc(const ProgramState& state) {
    const int top = FirstLineTop(state, 0);
    const int dateY = top + 13, timeY = top + 14 + state.layout.lineHeight;
    DrawWell(state, ValueX(state, 0, " Date: "), dateY, timeY, 10);
    DrawLabel(state, 0, dateY, " Date: ");
    DrawLabel(state, 0, timeY, " Time: ");
}

void DrawView(const ProgramState& state) {
    const int itemTop = MenuBlockOf(state, 1).itemTop;
    SetColour(kLabelColour);
    for (int i = 0; i < 4; ++i)
        DrawText(MenuTitleX(state, 1) + state.layout.charWidth + 5, itemTop + 19 + i * (state.layout.lineHeight + 2),
                 viewNames[i]);
}

void DrawTracks(const ProgramState& state) {
    const int y = FirstLineTop(state, 2) + 14;
    DrawWell(state, ValueX(state, 2, " Days: "), y, y, 2);
    DrawLabel(state, 2, y, " Days: ");
}

// The switch's light grey bar is the program's; the picture gives it a shadow.
void DrawAnimation(const ProgramState& state) {
    const int top = FirstLineTop(state, 3);
    DrawWell(state, ValueX(state, 3, " Increment: "), top + 14, top + 14, 8);
    DrawLabel(state, 3, top + 14, " Increment: ");
    DrawLabel(state, 3, top + 25, " Tracking : ");
    const int x3 = MenuTitleX(state, 3) + state.layout.charWidth + TextWidth(" Tracking : ") - 3;
    SetColour(kBlack);
    DrawLine(x3 + 1, top + 34, x3 + 25, top + 34);
    DrawLine(x3 + 25, top + 26, x3 + 25, top + 34);
}

void DrawPicture(const ProgramState& state, int menu) {
    const MenuBlock block = MenuBlockOf(state, menu);
    const int x = MenuTitleX(state, menu);
    DrawPanel(x, kPullDownPictureTop, x + block.pictureSpanX, kPullDownPictureTop + block.pictureSpanY);
    if (menu == 0) DrawNewcalc(state);
    if (menu == 1) DrawView(state);
    if (menu == 2) DrawTracks(state);
    if (menu == 3) DrawAnimation(state);
}

// The words as the reader will see them; the picture offsets follow the pictures' sizes.
std::size_t WriteLayoutWords(ProgramState& state, uint8_t* file) {
    PutWord(file, kWordTextBarShift, kTextBarShift);
    PutWord(file, kWordMenuFont, kMenuFont);
    for (int i = 0; i < 4; ++i) PutWord(file, kWordCharMultX + i, kCharSize[i]);
    std::size_t offset = kFirstPictureOffset;
    for (int m = 0; m < kPullDownCount; ++m) {
        const PullDownDescription& d = kPullDowns[m];
        PutWord(file, BlockWord(m, kBlockItemCount), d.itemCount);
        PutWord(file, BlockWord(m, kBlockSpanX), d.spanX);
        PutWord(file, BlockWord(m, kBlockSpanY), d.spanY);
        PutWord(file, BlockWord(m, kBlockItemTop), d.itemTop);
        PutWord(file, BlockWord(m, kBlockPictureOffset), static_cast<int16_t>(offset));
        offset += ImageSize(0, 0, d.spanX, d.spanY);
    }
    for (int n = 1; n <= kLayoutWordCount; ++n)
        state.pictures.layoutWords[n] = static_cast<int16_t>(file[2 * (n - 1)] | (file[2 * (n - 1) + 1] << 8));
    return offset;
}

uint8_t fileBytes[kPictureBytes];
ProgramState state;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-make-dta OUTPUT\n");
        return 2;
    }
    const std::size_t end = WriteLayoutWords(state, fileBytes);
    if (end > sizeof fileBytes) {
        std::fprintf(stderr, "korvel-make-dta: the pictures need %zu bytes, more than %d\n", end, kPictureBytes);
        return 1;
    }
    OpenGraphics(state);
    SetDefaults(state);  // the menu text style and the title positions of these words
    for (int m = 0; m < kPullDownCount; ++m) {
        ClearDevice();
        DrawPicture(state, m);
        const MenuBlock block = MenuBlockOf(state, m);
        const int x = MenuTitleX(state, m);
        SaveRect(x, kPullDownPictureTop, x + block.pictureSpanX, kPullDownPictureTop + block.pictureSpanY,
                 fileBytes + block.pictureOffset);
    }
    CloseSurface();
    // Whole records, as the reader reads them.
    const std::size_t size = (end + kRecordSize - 1) / kRecordSize * kRecordSize;
    char reason[160];
    if (!CheckMenuPictureData(fileBytes, size, reason, sizeof reason)) {
        std::fprintf(stderr, "korvel-make-dta: %s\n", reason);
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(fileBytes, 1, size, out) != size || std::fclose(out) != 0) {
        std::fprintf(stderr, "korvel-make-dta: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
