// The menu bar and the pull-down menus over a saved screen area.
#include "shell/menus.h"

#include <cstdio>

#include "platform/graphics.h"
#include "skyview/panel.h"
#include "skyview/projection.h"

namespace {

constexpr int kPullDownTop = 14;

struct PullDownRect {
    int x1, y1, x2, y2;
};

PullDownRect PullDownRectOf(const ProgramState& state, int menu) {
    MenuBlock block = MenuBlockOf(state, menu);
    int x = MenuTitleX(state, menu);
    return PullDownRect{x, kPullDownTop, x + block.pictureSpanX, kPullDownTop + block.pictureSpanY};
}

// The save area holds 4000 bytes; a rectangle needing more (or an inside-out one) from a
// damaged file is neither saved nor drawn, so nothing is ever written past the area.
bool SaveAreaFits(const PullDownRect& r) {
    if (r.x2 < r.x1 || r.y2 < r.y1) return false;
    return ImageSize(r.x1, r.y1, r.x2, r.y2) <= static_cast<std::size_t>(kSaveUnderBytes);
}

// The picture's own two leading words give its size; it must lie inside the bytes read.
const uint8_t* PictureOf(const ProgramState& state, int menu) {
    std::size_t offset = MenuBlockOf(state, menu).pictureOffset;
    if (offset + 4 > static_cast<std::size_t>(kPictureBytes)) return nullptr;
    const uint8_t* picture = state.pictures.pictureData + offset;
    int spanX = picture[0] | (picture[1] << 8);
    int spanY = picture[2] | (picture[3] << 8);
    if (spanX >= kScreenWidth || spanY >= kScreenHeight) return nullptr;
    if (offset + ImageSize(0, 0, spanX, spanY) > static_cast<std::size_t>(kPictureBytes)) {
        return nullptr;
    }
    return picture;
}

void DrawTrackDays(const ProgramState& state) {
    int x = MenuTitleX(state, 2) + state.layout.charWidth + TextWidth(" Days: ") + 2;
    char digits[8];
    int days = state.tracks.trackDays;
    std::snprintf(digits, sizeof digits, days < 10 ? " %d" : "%d", days);
    DrawText(x, FirstLineTop(state, 2) + 14, digits);
}

void DrawAnimationValues(const ProgramState& state) {
    int top = FirstLineTop(state, 3);
    int x = MenuTitleX(state, 3) + state.layout.charWidth + TextWidth(" Increment: ") + 2;
    DrawText(x, top + 14, state.animation.incrementText.View());
    int x3 = MenuTitleX(state, 3) + state.layout.charWidth + TextWidth(" Tracking : ") - 3;
    SetFillSolid(7);
    FillBar(x3, top + 25, x3 + 24, top + 33);
    SetColour(0);
    DrawText(x3, top + 25, state.trackingOn ? "ON " : "OFF");
}

void DrawPullDownValues(const ProgramState& state, int menu) {
    SetColour(62);
    if (menu == 0) {
        int top = FirstLineTop(state, 0);
        int x = MenuTitleX(state, 0) + state.layout.charWidth + TextWidth(" Date: ") + 2;
        DrawText(x, top + 13, state.texts.dateText.View());
        DrawText(x, top + 14 + state.layout.lineHeight, state.texts.timeText.View());
    } else if (menu == 2) {
        DrawTrackDays(state);
    } else if (menu == 3) {
        DrawAnimationValues(state);
    }
}

}  // namespace

int16_t MenuTitleX(const ProgramState& state, int menu) { return state.layout.menuX[menu]; }

int16_t FirstLineTop(const ProgramState& state, int menu) {
    MenuBlock block = MenuBlockOf(state, menu);
    int lines = (block.pictureSpanY - (state.layout.lineHeight + 1) * block.itemCount) / 2;
    return static_cast<int16_t>(lines - TextBarShift(state));
}

void DrawMenuTitle(const ProgramState& state, int menu, int textColour, int barColour) {
    SetFillSolid(barColour);
    SetColour(textColour);
    int shift = TextBarShift(state);
    FillBar(state.layout.menuX[menu], shift + 2, state.layout.menuX[menu + 1],
            state.layout.lineHeight + 4 + shift);
    DrawText(state.layout.menuX[menu], 2, menuTitles[menu]);
}

void DrawViewItem(const ProgramState& state, int menu, int item, int textColour, int barColour) {
    if (item < 0 || item > 3) return;
    const ScreenLayout& layout = state.layout;
    int itemY = MenuBlockOf(state, state.menu.currentMenu).itemTop + 19 +
                item * (layout.lineHeight + 2);
    int shift = TextBarShift(state);
    int left = layout.menuX[menu];
    int halfChar = layout.charWidth / 2;
    SetFillSolid(barColour);
    SetColour(textColour);
    FillBar(left + halfChar + 5, itemY + shift + 1,
            left + TextWidth(viewNames[item]) + layout.charWidth + halfChar + 5,
            itemY + shift + layout.lineHeight + 2);
    DrawText(left + layout.charWidth + 5, itemY, viewNames[item]);
}

void OpenPullDown(ProgramState& state, int menu) {
    if (menu >= 0 && menu <= 3) {
        PullDownRect r = PullDownRectOf(state, menu);
        const uint8_t* picture = PictureOf(state, menu);
        if (SaveAreaFits(r) && picture != nullptr) {
            SaveRect(r.x1, r.y1, r.x2, r.y2, state.saveUnder);
            PutImage(r.x1, r.y1, picture);
            state.menu.pictureShown = true;
            state.menu.skyViewRedrawnUnder = false;
        }
    }
    if (menu == 1) {
        state.menu.highlightedItem = state.view.currentView;
        DrawViewItem(state, 1, state.menu.highlightedItem, 63, 56);
    }
    DrawPullDownValues(state, menu);
}

// A second close (the loop's, after a command already closed) has nothing to put back. When the
// sky view was redrawn under the picture, the saved pixels hold the old view: they go back
// outside it as they are, and the view is drawn afresh over them.
void ClosePullDown(ProgramState& state, int menu) {
    if (menu < 0 || menu > 3 || !state.menu.pictureShown) return;
    PullDownRect r = PullDownRectOf(state, menu);
    if (!SaveAreaFits(r) || PictureOf(state, menu) == nullptr) return;
    PutImage(r.x1, r.y1, state.saveUnder);
    state.menu.pictureShown = false;
    if (state.menu.skyViewRedrawnUnder) RedrawSkyView(state);
    state.menu.skyViewRedrawnUnder = false;
}
