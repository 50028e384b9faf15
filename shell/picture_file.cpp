// Reading the menu picture file. Its content is checked before it is used: a short or damaged
// file would otherwise send the pull-downs reading beyond the data or the save area.
#include "shell/picture_file.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/services.h"

namespace {

enum class FileChoice { kSearch, kPath, kNone };
FileChoice choice = FileChoice::kSearch;
char chosenPath[1024] = {};

int16_t WordAt(const uint8_t* data, int n) {
    const std::size_t at = 2 * static_cast<std::size_t>(n - 1);
    return static_cast<int16_t>(data[at] | (data[at + 1] << 8));
}

std::size_t PictureBytes(int spanX, int spanY) { return ImageSize(0, 0, spanX, spanY); }

bool CheckPullDown(const uint8_t* data, std::size_t size, int m, char* reason, std::size_t reasonSize) {
    const int spanX = WordAt(data, BlockWord(m, kBlockSpanX));
    const int spanY = WordAt(data, BlockWord(m, kBlockSpanY));
    const std::size_t offset = static_cast<uint16_t>(WordAt(data, BlockWord(m, kBlockPictureOffset)));
    if (spanX < 0 || spanY < 0 || PictureBytes(spanX, spanY) > kSaveUnderBytes) {
        std::snprintf(reason, reasonSize, "pull-down %d is %d x %d pixels, more than the %d-byte save area holds", m,
                      spanX + 1, spanY + 1, kSaveUnderBytes);
        return false;
    }
    if (offset < kLayoutWordsBytes) {
        std::snprintf(reason, reasonSize, "picture %d at byte %zu overlaps the layout words (bytes 0 to %zu)", m, offset,
                      kLayoutWordsBytes - 1);
        return false;
    }
    if (offset + kPictureHeaderBytes > size) {
        std::snprintf(reason, reasonSize, "picture %d at byte %zu lies outside the %zu bytes read", m, offset, size);
        return false;
    }
    const int width = data[offset] | (data[offset + 1] << 8);
    const int height = data[offset + 2] | (data[offset + 3] << 8);
    if (width != spanX || height != spanY) {
        std::snprintf(reason, reasonSize, "picture %d is %d x %d pixels but its layout words say %d x %d", m,
                      width + 1, height + 1, spanX + 1, spanY + 1);
        return false;
    }
    if (offset + PictureBytes(spanX, spanY) > size) {
        std::snprintf(reason, reasonSize, "picture %d at byte %zu runs beyond the %zu bytes read", m, offset, size);
        return false;
    }
    return true;
}

// A file that is there but does not fit ends the search: it is reported, not passed over.
enum class LoadResult { kNotFound, kRejected, kLoaded };

LoadResult TryLoad(ProgramState& state, const char* path, bool reportMissing) {
    RecordFile file;
    if (!OpenRecordFile(file, path)) {
        if (file.notAFile) std::fprintf(stderr, "korvel: %s: not a regular file, taken as absent\n", path);
        else if (reportMissing) std::fprintf(stderr, "korvel: %s: cannot open the menu picture file\n", path);
        return LoadResult::kNotFound;
    }
    MenuPictureData& pictures = state.pictures;
    const std::size_t size = ReadRecords(file, pictures.pictureData, kPictureRecords);
    CloseRecordFile(file);
    char reason[160];
    if (!CheckMenuPictureData(pictures.pictureData, size, reason, sizeof reason)) {
        std::fprintf(stderr, "korvel: %s: %s; running without pull-down menus\n", path, reason);
        std::memset(pictures.pictureData, 0, sizeof pictures.pictureData);
        return LoadResult::kRejected;
    }
    for (int i = 1; i <= kLayoutWordCount; ++i) pictures.layoutWords[i] = WordAt(pictures.pictureData, i);
    pictures.pictureFileLoaded = true;
    return LoadResult::kLoaded;
}

}  // namespace

bool CheckMenuPictureData(const uint8_t* data, std::size_t size, char* reason, std::size_t reasonSize) {
    if (size < kLayoutWordsBytes) {
        std::snprintf(reason, reasonSize, "only %zu bytes, too short for the %d layout words", size, kLayoutWordCount);
        return false;
    }
    for (int m = 0; m < kPullDownCount; ++m)
        if (!CheckPullDown(data, size, m, reason, reasonSize)) return false;
    // Up and Down cycle through the View lines and Enter takes one as the instrument: there are
    // four instruments to show and to choose.
    const int viewItems = WordAt(data, BlockWord(kViewMenu, kBlockItemCount));
    if (viewItems < 1) {
        std::snprintf(reason, reasonSize, "the View menu has %d items, fewer than one", viewItems);
        return false;
    }
    if (viewItems > kViewItems) {
        std::snprintf(reason, reasonSize, "the View menu has %d items, more than the %d instruments", viewItems,
                      kViewItems);
        return false;
    }
    return true;
}

void SetMenuPictureFile(const char* path) {
    choice = path ? FileChoice::kPath : FileChoice::kNone;
    std::snprintf(chosenPath, sizeof chosenPath, "%s", path ? path : "");
}

void SearchMenuPictureFile() { choice = FileChoice::kSearch; }

// The current directory first, then beside the executable, then the installed data folder.
void LoadMenuPictureFile(ProgramState& state) {
    MenuPictureData& pictures = state.pictures;
    pictures.pictureFileLoaded = false;
    for (int16_t& word : pictures.layoutWords) word = 0;
    if (choice == FileChoice::kNone) return;
    if (choice == FileChoice::kPath) {
        TryLoad(state, chosenPath, true);
        return;
    }
    if (TryLoad(state, kMenuPictureFileName, false) != LoadResult::kNotFound) return;
    const char* directory = ExecutableDirectory();
    char path[1200];
    if (directory[0] != '\0') {
        std::snprintf(path, sizeof path, "%s%s", directory, kMenuPictureFileName);
        if (TryLoad(state, path, false) != LoadResult::kNotFound) return;
        std::snprintf(path, sizeof path, "%s../share/korvel/%s", directory, kMenuPictureFileName);
        if (TryLoad(state, path, false) != LoadResult::kNotFound) return;
    }
    // Without the file no pull-down opens; say why once, or the menus would just seem dead.
    if (directory[0] == '\0')
        std::fprintf(stderr, "korvel: no %s in the current directory: running without pull-down menus\n",
                     kMenuPictureFileName);
    else
        std::fprintf(stderr, "korvel: no %s in the current directory, in %s or in %s../share/korvel: running "
                     "without pull-down menus\n", kMenuPictureFileName, directory, directory);
}
