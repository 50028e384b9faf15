// korvel: the program in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ephemeris/instant.h"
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
    "from where it runs on in real time.\n";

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
        ObservationInstant instant;
        if (!ParseInstant(start, instant)) {
            std::fprintf(stderr, "korvel: KORVEL_CLOCK \"%.40s\" is not a date and time \"DD/MM/YYYY HH:MM:SS\"\n",
                         start);
            return 2;
        }
        if (!SdlSetClockStart(DaysFromCivil(instant.year, instant.month, instant.day) * 86400 +
                              instant.hour * 3600 + instant.minute * 60 + instant.second)) {
            std::fprintf(stderr, "korvel: KORVEL_CLOCK \"%.40s\" lies outside the years 0000 to 9999\n", start);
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
