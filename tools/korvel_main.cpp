// korvel: the program in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ephemeris/instant_reader.h"
#include "platform/backend_shared.h"
#include "platform/sdl_window.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "Usage: korvel [--help | --version]\n"
    "\n"
    "Shows where Jupiter's four large moons, Io, Europa, Ganymede and Callisto, stand beside\n"
    "the planet for a chosen date and time, as seen in binoculars or a small telescope, with\n"
    "their positions, a conjunction-angle dial, their tracks over up to 32 days, an animation\n"
    "and a real-time mode. All dates and times are Universal Time (UT).\n"
    "\n"
    "Keys:\n"
    "  Left, Right     move along the menu bar\n"
    "  Enter, Esc      open and close a pull-down menu; Enter runs the highlighted choice\n"
    "  Up, Down        choose the instrument in the View menu\n"
    "  digits          start the open menu's command; type dates and times in its fields\n"
    "  8, 2            zoom in and out          4, 6    move Jupiter left and right\n"
    "  T               trails on and off        any key stops the animation or real time\n"
    "  Alt+X           quit (then Enter on the closing screen)\n"
    "  F11             full screen on and off\n"
    "\n"
    "The menu picture file korvel.dta is looked for first in the current directory, then\n"
    "beside the program, then in its ../share/korvel folder; the first regular file found\n"
    "is used. Without one no pull-down menu opens, and a line on stderr says so.\n"
    "\n"
    "Testing aid: KORVEL_CLOCK=\"DD/MM/YYYY HH:MM:SS\" starts the clock at that instant (UT),\n"
    "from where it runs on in real time. It takes the instant forms of korvel-positions too:\n"
    "DD/MM/YYYY[ HH:MM[:SS]], YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM|-HH:MM] and now.\n";

}  // namespace

int main(int argc, char** argv) {
    HoldStandardStreams();
    if (argc > 1) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return FinishStandardOutput("korvel") ? 0 : 1;
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::printf("%s %s\n", kProgramName, kProgramVersion);
            return FinishStandardOutput("korvel") ? 0 : 1;
        }
        // An option is only understood alone: name the first argument that is too many.
        const bool firstKnown =
            std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
        std::fprintf(stderr, "korvel: unexpected argument \"%.60s\" (try korvel --help)\n",
                     argv[firstKnown ? 2 : 1]);
        return 2;
    }
    if (const char* start = std::getenv("KORVEL_CLOCK")) {
        const InstantReading reading = ReadInstant(start, std::time(nullptr));
        const char* fault = reading.fault;
        if (fault == nullptr && !SdlSetClockStart(reading.seconds)) fault = "lies outside the years 0000 to 9999";
        if (fault != nullptr) {
            char shown[256];
            ShowForMessage(start, shown, sizeof shown, 40);
            std::fprintf(stderr, "korvel: KORVEL_CLOCK \"%s\": %s\n", shown, fault);
            return 2;
        }
    }
    char error[256] = {};
    if (!SdlInit(error, sizeof error)) {
        std::fprintf(stderr, "korvel: %s\n", error);
        return 1;
    }
    PlatformExit(RunProgram(gProgram));
}
