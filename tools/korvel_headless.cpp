// korvel-headless: the program itself on the headless surface, driven by a key script on a
// simulated clock, for tests, documentation pictures and scripting.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "shell/picture_file.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "usage: korvel-headless [--clock \"DD/MM/YYYY HH:MM:SS\"] [--keys \"TOKENS\"]\n"
    "                       [--data FILE | --no-data] [--shot FILE.png] [--state]\n"
    "                       [--help] [--version]\n"
    "\n"
    "Runs KORVEL on an off-screen surface with a simulated clock.\n"
    "  --clock    the clock's start, Universal Time (default 01/01/2000 00:00:00):\n"
    "             DD/MM/YYYY[ HH:MM[:SS]], YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM|-HH:MM] or now\n"
    "  --keys     the keys to press, separated by spaces: a single character (a, 8, T),\n"
    "             ENTER ESC BKSP SPACE LEFT RIGHT UP DOWN ALT-X SHIFT-F1 ALT-M F1..F10,\n"
    "             NxTOKEN repeats a token N times, WAIT:N lets N seconds pass while the\n"
    "             program polls the keyboard, SHOT:FILE.png writes the visible page\n"
    "  --data     the menu picture file to use; --no-data runs without one (without\n"
    "             either, korvel.dta is looked for as korvel --help says)\n"
    "  --shot     writes the visible page as an indexed PNG when the program ends\n"
    "  --state    prints the program's state as one line of JSON when it ends\n"
    "When the keys run out while the program waits for one, it ends as if its window\n"
    "were closed (status 0). The last line printed is \"beeps N, exit S\". A screenshot or\n"
    "standard output that cannot be written is reported in one line and gives status 1.\n";

void PrintBool(const char* key, bool value) { std::printf("\"%s\":%s,", key, value ? "true" : "false"); }

void PrintState(int status) {
    (void)status;
    const ProgramState& s = gProgram;
    std::printf("{\"day\":%u,\"month\":%u,\"year\":%u,\"hour\":%u,\"minute\":%u,\"second\":%u,", s.instant.day,
                s.instant.month, s.instant.year, s.instant.hour, s.instant.minute, s.instant.second);
    std::printf("\"dateText\":\"%s\",\"timeText\":\"%s\",", s.texts.dateText.CStr(), s.texts.timeText.CStr());
    std::printf("\"scale\":%d,\"centreX\":%d,\"currentView\":%d,", s.view.scale, s.view.centreX, s.view.currentView);
    PrintBool("trackingOn", s.trackingOn);
    std::printf("\"currentMenu\":%d,", s.menu.currentMenu);
    PrintBool("pullDownOpen", s.menu.pullDownOpen);
    std::printf("\"highlightedItem\":%d,\"trackDays\":%d,", s.menu.highlightedItem, s.tracks.trackDays);
    std::printf("\"incrementText\":\"%s\",\"incrementHours\":%u,\"incrementMinutes\":%u,\"incrementSeconds\":%u,",
                s.animation.incrementText.CStr(), s.animation.incrementHours, s.animation.incrementMinutes,
                s.animation.incrementSeconds);
    std::printf("\"moons\":[");
    for (int i = 1; i <= 4; ++i) {
        const MoonMarkers& m = s.markers;
        std::printf("%s{\"name\":\"%s\",\"markerX\":%d,\"markerY\":%d,\"markerSize\":%d,\"dialX\":%d,\"dialY\":%d}",
                    i > 1 ? "," : "", moonNames[i], m.markerX[i], m.markerY[i], m.markerSize[i], m.dialX[i],
                    m.dialY[i]);
    }
    std::printf("]}\n");
}

const char* ParseClock(const char* text, HeadlessOptions& options) {
    const InstantReading reading = ReadInstant(text, std::time(nullptr));
    if (reading.fault != nullptr) return reading.fault;
    const ObservationInstant t = InstantFromSeconds(reading.seconds);
    options = HeadlessOptions{t.day, t.month, t.year, t.hour, t.minute, t.second};
    return nullptr;
}

struct Arguments {
    HeadlessOptions options;
    const char* keys = "";
    const char* data = nullptr;
    bool noData = false;
    const char* shot = nullptr;
    bool state = false;
};

int Fail(const char* message, const char* detail) {
    std::fprintf(stderr, "korvel-headless: %s%s (see --help)\n", message, detail);
    return 2;
}

// 0 to run, 1 when --help or --version was answered, 2 on a bad argument.
int ParseArguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") return std::fputs(kUsage, stdout), 1;
        if (arg == "--version") return std::printf("%s %s\n", kProgramName, kProgramVersion), 1;
        if (arg == "--state") args.state = true;
        else if (arg == "--no-data") args.noData = true;
        else if (arg == "--clock" || arg == "--keys" || arg == "--data" || arg == "--shot") {
            if (!hasValue) return Fail("missing value after ", argv[i]);
            const char* value = argv[++i];
            if ((arg == "--data" || arg == "--shot") && value[0] == '\0')
                return Fail(argv[i - 1], " needs a file name, not an empty one");
            if (arg == "--clock") {
                if (const char* fault = ParseClock(value, args.options)) {
                    char shown[256];
                    ShowForMessage(value, shown, sizeof shown, 40);
                    std::fprintf(stderr, "korvel-headless: --clock \"%s\": %s (see --help)\n", shown, fault);
                    return 2;
                }
            }
            if (arg == "--keys") args.keys = value;
            if (arg == "--data") args.data = value;
            if (arg == "--shot") args.shot = value;
        } else {
            return Fail("unknown argument ", argv[i]);
        }
    }
    if (args.noData && args.data) return Fail("--data and --no-data exclude each other", "");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    HoldStandardStreams();
    Arguments args;
    const int parsed = ParseArguments(argc, argv, args);
    if (parsed == 1) return FinishStandardOutput("korvel-headless") ? 0 : 1;
    if (parsed != 0) return parsed;
    char error[200];
    if (!HeadlessLoadScript(args.keys, error, sizeof error)) {
        std::fprintf(stderr, "korvel-headless: --keys: %s\n", error);
        return 2;
    }
    HeadlessInit(args.options);
    if (args.noData) SetMenuPictureFile(nullptr);
    else if (args.data) SetMenuPictureFile(args.data);
    if (args.shot) HeadlessSetFinalShot(args.shot);
    if (args.state) HeadlessSetExitHook(PrintState);
    PlatformExit(RunProgram(gProgram));
}
