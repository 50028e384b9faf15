// Reading the menu picture file. Its content is checked before it is used: a short or damaged
// file would otherwise send the pull-downs reading beyond the data or the save area.
#include "shell/picture_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/services.h"
#include "text/message_text.h"

namespace {

enum class FileChoice { kSearch, kPath, kNone };
FileChoice choice = FileChoice::kSearch;
char chosenPath[PATH_MAX] = {};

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

// A path as a message shows it: control bytes escaped, a very long one cut.
struct ShownPath {
    explicit ShownPath(const char* path) { ShowForMessage(path, text, sizeof text, 240); }
    char text[1024];
};

// Why a file could not be opened, or nullptr when there is nothing by that name.
const char* OpenFault(const RecordFile& file, char* reason, std::size_t reasonSize) {
    if (file.notAFile) return "not a regular file, taken as absent";
    if (file.openError == ENOENT) return nullptr;
    std::snprintf(reason, reasonSize, "cannot open the menu picture file: %s", std::strerror(file.openError));
    return reason;
}

// The first copy passed over on the way down the search order, said when the search ends
// together with the one used instead.
struct PassedOver {
    bool any = false;
    char path[PATH_MAX];
    char reason[160];
};

void Note(PassedOver& passed, const char* path, const char* reason) {
    if (passed.any) return;
    passed.any = true;
    std::snprintf(passed.path, sizeof passed.path, "%s", path);
    std::snprintf(passed.reason, sizeof passed.reason, "%s", reason);
}

// A file that is there but does not fit ends the search: it is reported, not passed over.
enum class LoadResult { kNotFound, kRejected, kLoaded };

// passed: where the search notes a copy it goes past; nullptr for the file chosen, which is
// reported at once.
LoadResult TryLoad(ProgramState& state, const char* path, PassedOver* passed) {
    RecordFile file;
    if (!OpenRecordFile(file, path)) {
        char reason[160];
        const char* fault = OpenFault(file, reason, sizeof reason);
        if (passed == nullptr) {
            if (fault == nullptr) fault = "cannot open the menu picture file: No such file or directory";
            std::fprintf(stderr, "korvel: %s: %s\n", ShownPath(path).text, fault);
        } else if (fault != nullptr) {
            Note(*passed, path, fault);
        }
        return LoadResult::kNotFound;
    }
    MenuPictureData& pictures = state.pictures;
    const std::size_t size = ReadRecords(file, pictures.pictureData, kPictureRecords);
    CloseRecordFile(file);
    char reason[160];
    if (!CheckMenuPictureData(pictures.pictureData, size, reason, sizeof reason)) {
        std::fprintf(stderr, "korvel: %s: %s; running without pull-down menus\n", ShownPath(path).text, reason);
        std::memset(pictures.pictureData, 0, sizeof pictures.pictureData);
        return LoadResult::kRejected;
    }
    for (int i = 1; i <= kLayoutWordCount; ++i) pictures.layoutWords[i] = WordAt(pictures.pictureData, i);
    pictures.pictureFileLoaded = true;
    return LoadResult::kLoaded;
}

// A place in the search order: folder and name joined, refused rather than cut when they do
// not fit, since a cut path names another file.
LoadResult TryLoadIn(ProgramState& state, const char* directory, const char* subfolder, char (&path)[PATH_MAX],
                     PassedOver& passed) {
    const int n = std::snprintf(path, sizeof path, "%s%s%s", directory, subfolder, kMenuPictureFileName);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) {
        Note(passed, directory, "a folder whose name is too long to look in");
        return LoadResult::kNotFound;
    }
    return TryLoad(state, path, &passed);
}

// Says what the search went past, and what it used instead.
void ReportPassedOver(const PassedOver& passed, LoadResult result, const char* used) {
    if (!passed.any) return;
    const ShownPath shown(passed.path);
    if (result == LoadResult::kLoaded) {
        std::fprintf(stderr, "korvel: %s: %s; using %s instead\n", shown.text, passed.reason, ShownPath(used).text);
    } else if (result == LoadResult::kRejected) {
        std::fprintf(stderr, "korvel: %s: %s\n", shown.text, passed.reason);
    } else {
        std::fprintf(stderr, "korvel: %s: %s; no other %s was found: running without pull-down menus\n", shown.text,
                     passed.reason, kMenuPictureFileName);
    }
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

bool SetMenuPictureFile(const char* path) {
    choice = path ? FileChoice::kPath : FileChoice::kNone;
    const int n = std::snprintf(chosenPath, sizeof chosenPath, "%s", path ? path : "");
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof chosenPath) return true;
    chosenPath[0] = '\0';  // a cut path would name another file: none is opened
    return false;
}

void SearchMenuPictureFile() { choice = FileChoice::kSearch; }

// The current directory first, then beside the executable, then the installed data folder.
void LoadMenuPictureFile(ProgramState& state) {
    MenuPictureData& pictures = state.pictures;
    pictures.pictureFileLoaded = false;
    for (int16_t& word : pictures.layoutWords) word = 0;
    if (choice == FileChoice::kNone) return;
    if (choice == FileChoice::kPath) {
        TryLoad(state, chosenPath, nullptr);
        return;
    }
    static PassedOver passed;
    passed.any = false;
    const char* directory = ExecutableDirectory();
    const char* const folders[] = {"", directory, directory};
    const char* const subfolders[] = {"", "", "../share/korvel/"};
    const int count = directory[0] != '\0' ? 3 : 1;
    static char path[PATH_MAX];
    for (int k = 0; k < count; ++k) {
        const LoadResult result = TryLoadIn(state, folders[k], subfolders[k], path, passed);
        if (result == LoadResult::kNotFound) continue;
        ReportPassedOver(passed, result, path);
        return;
    }
    if (passed.any) {
        ReportPassedOver(passed, LoadResult::kNotFound, "");
        return;
    }
    // Without the file no pull-down opens; say why once, or the menus would just seem dead.
    if (directory[0] == '\0') {
        std::fprintf(stderr, "korvel: no %s in the current directory: running without pull-down menus\n",
                     kMenuPictureFileName);
        return;
    }
    const ShownPath shown(directory);
    std::fprintf(stderr, "korvel: no %s in the current directory, in %s or in %s../share/korvel: running "
                 "without pull-down menus\n", kMenuPictureFileName, shown.text, shown.text);
}
