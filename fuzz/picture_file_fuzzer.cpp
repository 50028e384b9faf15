// Any bytes as the menu picture file: the check reads nothing outside the bytes it is given,
// the loader takes the file exactly when the check passes, and a file it takes can be used:
// every pull-down opened, moved along, its fields typed into and its commands run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/in_process_run.h"

namespace {

char filePath[64] = "";

// Title key; Newcalc with a date; View up and down past its ends, chosen; Tracks with a
// plot; Animation stepping; Realtime; the bar walked round with a pull-down open; quit.
constexpr const char* kSession =
    "SPACE ENTER ESC ENTER 2 1 1 2 1 9 9 5 ENTER 2 0 0 0 0 0 ENTER "
    "RIGHT ENTER 5xDOWN 7xUP ENTER RIGHT ENTER 7 ENTER SPACE "
    "RIGHT ENTER 0 0 1 0 0 0 ENTER WAIT:0.2 ESC RIGHT ENTER WAIT:1.5 ESC "
    "LEFT ENTER 6xRIGHT 6xLEFT ESC 8 4 6 2 T T ALT-X ENTER";

void CheckEnd(int status) { fuzz::CheckProgramInvariants(gProgram, status); }

void WriteFile(const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(filePath, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(filePath);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::snprintf(filePath, sizeof filePath, "/tmp/korvel_fuzz_dta_%ld", static_cast<long>(getpid()));
    std::atexit([] { std::remove(filePath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past its end is a sanitizer report.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) std::memcpy(exact.get(), data, size);
    char reason[160] = "";
    // The loader reads at most the records that fit the picture area.
    const std::size_t readable = size < kPictureBytes ? size : kPictureBytes;
    const bool fits = CheckMenuPictureData(exact.get(), readable, reason, sizeof reason);
    if (!fits && (reason[0] == '\0' || std::memchr(reason, '\0', sizeof reason) == nullptr))
        fuzz::Fail("a refusal without a reason");

    WriteFile(data, size);
    SetMenuPictureFile(filePath);
    gProgram = ProgramState{};
    LoadMenuPictureFile(gProgram);
    if (gProgram.pictures.pictureFileLoaded != fits) fuzz::Fail("the loader and the check disagree");
    if (!fits) return 0;
    for (int i = 1; i <= kLayoutWordCount; ++i)
        if (LayoutWord(gProgram, i) != static_cast<int16_t>(data[2 * i - 2] | data[2 * i - 1] << 8))
            fuzz::Fail("a layout word is not the file's");
    fuzz::RunProgramInProcess(kSession, HeadlessOptions{21, 12, 1995, 20, 0, 0}, filePath, CheckEnd);
    return 0;
}
