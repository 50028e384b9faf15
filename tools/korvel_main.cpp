// korvel: the program in a window.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ephemeris/instant_reader.h"
#include "platform/backend_shared.h"
#include "platform/sdl_window.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "text/message_text.h"
#include "tools/cli/command_line.h"

namespace {

constexpr const char* kProgram = "korvel";

const char kUsage[] = "Usage: korvel [OPTION]\n";

const char kDescription[] =
    "Shows where Jupiter's four large moons, Io, Europa, Ganymede and Callisto, stand beside\n"
    "the planet for a chosen date and time, as seen in binoculars or a small telescope, with\n"
    "their positions, a conjunction-angle dial, their tracks over up to 32 days, an animation\n"
    "and a real-time mode. All dates and times are Universal Time (UT); dates are typed day\n"
    "first: 01/02/2027 is 1 February 2027.\n"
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
    "beside the program, then in its ../share/korvel folder; the first regular file that can\n"
    "be read is used, and a line on stderr names one passed over and why. Without one no\n"
    "pull-down menu opens, and a line on stderr says so.\n";

const char kFooter[] =
    "Testing aid: KORVEL_CLOCK=\"DD/MM/YYYY HH:MM:SS\" starts the clock at that instant (UT),\n"
    "from where it runs on in real time. It takes the instant forms of korvel-positions too:\n"
    "DD/MM/YYYY[ HH:MM[:SS]], YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM|-HH:MM] and now.\n"
    "\n"
    "Examples:\n"
    "  The moons now, in a window:\n"
    "    korvel\n"
    "  The window starting at 2 January 2027, 04:00 UT:\n"
    "    KORVEL_CLOCK=2027-01-02T04:00 korvel\n";

const ProgramTexts kTexts{kProgram, kUsage, kDescription, kFooter};

// -1 to run, else the exit status: the command line takes no more than --help and --version.
int ReadCommandLine(int argc, char** argv) {
    const int status = ReadBareCommandLine(kTexts, argc, argv, stdout, stderr);
    if (status == 0 && !FinishStandardOutput(kProgram)) return 1;
    return status;
}

// The clock's start from KORVEL_CLOCK; false after a bad one has been reported.
bool SetClockStart() {
    const char* start = std::getenv("KORVEL_CLOCK");
    if (start == nullptr) return true;
    const InstantReading reading = ReadInstant(start, std::time(nullptr));
    const char* fault = reading.fault;
    if (fault == nullptr && !SdlSetClockStart(reading.seconds)) fault = "lies outside the years 0000 to 9999";
    if (fault == nullptr) return true;
    ReportBadValue(stderr, kProgram, std::string("KORVEL_CLOCK: ") + fault, start);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    HoldStandardStreams();
    // The command line is read, with the heap, before the program starts; the program itself
    // then allocates nothing.
    if (const int status = ReadCommandLine(argc, argv); status >= 0) return status;
    if (!SetClockStart()) return CommandLineFault;
    char error[256] = {};
    if (!SdlInit(error, sizeof error)) {
        char shown[512];
        ShowForMessage(error, shown, sizeof shown, 200);
        std::fprintf(stderr, "korvel: %s\n", shown);
        return 1;
    }
    PlatformExit(RunProgram(gProgram));
}
