// Runs the whole program in this process on the headless surface, as korvel-headless does,
// and comes back when it ends. The program ends through PlatformExit, which calls the exit
// hook and then std::exit; the hook checks what the caller wants checked and jumps back here
// instead. The program core holds plain structs only, so the frames jumped over own nothing
// that needs a destructor.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ephemeris/instant.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "shell/picture_file.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace fuzz {

using EndCheck = void (*)(int status);

inline std::jmp_buf endJump;
inline EndCheck endCheck = nullptr;

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void EndHook(int status) {
    if (endCheck != nullptr) endCheck(status);
    std::longjmp(endJump, 1);
}

// dataPath nullptr runs without the menu picture file. The script must be valid.
inline void RunProgramInProcess(std::string_view script, const HeadlessOptions& options, const char* dataPath,
                                EndCheck check) {
    char error[200];
    if (!HeadlessLoadScript(script, error, sizeof error)) Fail(error);
    HeadlessInit(options);
    HeadlessSetFinalShot("");
    HeadlessSetExitHook(EndHook);
    SetMenuPictureFile(dataPath);
    // The last run may have ended with the surface open; start as a fresh process would.
    if (SurfaceIsOpen()) CloseSurface();
    gProgram = ProgramState{};
    endCheck = check;
    if (setjmp(endJump) == 0) PlatformExit(RunProgram(gProgram));
}

// Start-up has set the defaults once the text metrics are measured.
inline bool DefaultsSet(const ProgramState& state) { return state.layout.lineHeight > 0; }

inline bool ValidInstant(const ObservationInstant& t) {
    return IsValidDate(t.day, t.month, t.year) && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

// What every key sequence must leave true. The pan limits: '4' moves 5 left only while
// scale + 60 < centreX, and scale is at least 10, so the lowest centre is 75 - 5 = 70; '6'
// moves 10 right only while centreX < 535, so the highest is 530 + 10 = 540; every step is a
// multiple of 5 from 320.
inline void CheckProgramInvariants(const ProgramState& s, int status) {
    if (status != 0) Fail("the exit status is not 0");
    if (!DefaultsSet(s)) return;
    if (s.view.scale < 10 || s.view.scale > 44 || s.view.scale % 2 != 0) Fail("scale outside 10..44 or odd");
    if (s.view.centreX < 70 || s.view.centreX > 540 || s.view.centreX % 5 != 0) Fail("centreX outside 70..540");
    if (s.view.centreY != 84) Fail("centreY moved");
    if (!ValidInstant(s.instant)) Fail("the instant is not a valid date and time");
    if (s.menu.currentMenu < 0 || s.menu.currentMenu > 4) Fail("currentMenu outside 0..4");
    if (s.tracks.trackDays < 1 || s.tracks.trackDays > 32) Fail("trackDays outside 1..32");
    if (s.animation.incrementHours > 23 || s.animation.incrementMinutes > 59 || s.animation.incrementSeconds > 59)
        Fail("the animation step is not a time of day");
}

}  // namespace fuzz
