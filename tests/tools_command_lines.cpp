// The command-line conventions korvel, korvel-headless and korvel-positions share, as one
// table of cases run against the built programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

extern char** environ;

namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

const char* PathOf(const std::string& program) {
    if (program == "korvel") return KORVEL_PATH;
    if (program == "korvel-headless") return KORVEL_HEADLESS_PATH;
    return KORVEL_POSITIONS_PATH;
}

// Runs a program with these arguments in a scratch folder, without a display (korvel then
// never opens a window) and with `variable` (NAME=value) added to its environment.
Ran RunInFolder(const std::string& program, const std::vector<std::string>& args, const std::string& variable) {
    const ScratchFolder scratch("korvel_command_lines");
    const std::string& base = scratch.path;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" && name != "KORVEL_CLOCK") {
            env.push_back(entry);
        }
    }
    if (!variable.empty()) env.push_back(variable);
    std::vector<char*> argv = {const_cast<char*>(PathOf(program))}, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (base + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (base + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The programs write their screenshots here, where each run's own folder is.
    const std::string previous = std::getenv("PWD") != nullptr ? std::getenv("PWD") : "/";
    EXPECT_EQ(chdir(base.c_str()), 0);
    pid_t pid = -1;
    Ran ran;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    EXPECT_EQ(chdir(previous.c_str()), 0);
    posix_spawn_file_actions_destroy(&files);
    ran.out = ReadAll(base + "/out");
    ran.err = ReadAll(base + "/err");
    return ran;
}

std::string Try(const std::string& program) { return "Try '" + program + " --help' for more information."; }

const char copyright[] = "Copyright (C) 2026 the KORVEL developers";
const char licence[] = "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.";

TEST(CommandLines, AllThreeProgramsFollowTheSameConventions) {
    struct Case {
        const char* convention;
        std::string program;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out;  // the first lines of standard output
        std::vector<std::string> err;  // standard error, line by line
        std::vector<std::vector<std::string>> sameAs = {};  // other arguments that print the same
        std::string variable = "";             // NAME=value in the environment
    };
    const std::string esc = "\x1b[2J";
    const Case cases[] = {
        // --help: "Usage:" first, examples last (checked below), day-first dates said plainly.
        {"--help begins with the usage", "korvel", {"--help"}, 0, {"Usage: korvel [OPTION]"}, {}, {{"-h"}}},
        {"--help begins with the usage", "korvel-headless", {"--help"}, 0, {"Usage: korvel-headless [OPTION]..."}, {},
         {{"-h"}}},
        {"--help begins with the usage", "korvel-positions", {"--help"}, 0,
         {"Usage: korvel-positions [OPTION]... [INSTANT]"}, {}, {{"-h"}}},
        // --version: the version, then the copyright and the licence.
        {"--version", "korvel", {"--version"}, 0, {"KORVEL 4.0", copyright, licence}, {}, {{"-V"}}},
        {"--version", "korvel-headless", {"--version"}, 0, {"korvel-headless (KORVEL) 4.0", copyright, licence}, {},
         {{"-V"}}},
        {"--version", "korvel-positions", {"--version"}, 0, {"korvel-positions (KORVEL) 4.0", copyright, licence},
         {}, {{"-V"}}},
        // A usage fault: one line saying it, one pointing to --help; status 2.
        {"an unknown option", "korvel", {"--frobnicate"}, 2, {},
         {"korvel: unknown option '--frobnicate'", Try("korvel")}},
        {"an unknown option", "korvel-headless", {"--frobnicate"}, 2, {},
         {"korvel-headless: unknown option '--frobnicate'", Try("korvel-headless")}},
        {"an unknown option", "korvel-positions", {"--frobnicate"}, 2, {},
         {"korvel-positions: unknown option '--frobnicate'", Try("korvel-positions")}},
        {"an unknown option close to a known one", "korvel", {"--hepl"}, 2, {},
         {"korvel: unknown option '--hepl' (did you mean --help?)", Try("korvel")}},
        {"an unknown option close to a known one", "korvel-headless", {"--stat"}, 2, {},
         {"korvel-headless: unknown option '--stat' (did you mean --state?)", Try("korvel-headless")}},
        {"an unknown option close to a known one", "korvel-positions", {"--evnets"}, 2, {},
         {"korvel-positions: unknown option '--evnets' (did you mean --events?)", Try("korvel-positions")}},
        {"an argument too many", "korvel", {"extra"}, 2, {}, {"korvel: unexpected argument 'extra'", Try("korvel")}},
        {"an argument too many", "korvel-headless", {"--keys", "SPACE", "extra"}, 2, {},
         {"korvel-headless: unexpected argument 'extra'", Try("korvel-headless")}},
        {"an argument too many", "korvel-positions", {"01/01/2000", "02/01/2000"}, 2, {},
         {"korvel-positions: unexpected argument '02/01/2000'", Try("korvel-positions")}},
        {"a value missing", "korvel-headless", {"--clock"}, 2, {},
         {"korvel-headless: missing value after '--clock'", Try("korvel-headless")}},
        {"a value missing", "korvel-positions", {"--digits"}, 2, {},
         {"korvel-positions: missing value after '--digits'", Try("korvel-positions")}},
        {"a value given to an option that takes none", "korvel", {"--version=2"}, 2, {},
         {"korvel: option takes no value '--version'", Try("korvel")}},
        {"a value given to an option that takes none", "korvel-headless", {"--state=yes"}, 2, {},
         {"korvel-headless: option takes no value '--state'", Try("korvel-headless")}},
        {"a value given to an option that takes none", "korvel-positions", {"--csv=1"}, 2, {},
         {"korvel-positions: option takes no value '--csv'", Try("korvel-positions")}},
        // Any value after '=' is refused alike, an empty one or the library's own "true" too.
        {"an empty value given to an option that takes none", "korvel", {"--version="}, 2, {},
         {"korvel: option takes no value '--version'", Try("korvel")}},
        {"an empty value given to an option that takes none", "korvel-headless", {"--state="}, 2, {},
         {"korvel-headless: option takes no value '--state'", Try("korvel-headless")}},
        {"an empty value given to an option that takes none", "korvel-positions", {"--csv="}, 2, {},
         {"korvel-positions: option takes no value '--csv'", Try("korvel-positions")}},
        {"an empty value given to an option that takes none", "korvel-positions", {"--precise", "--tt=", "2027-01-02"},
         2, {}, {"korvel-positions: option takes no value '--tt'", Try("korvel-positions")}},
        {"a value of true given to an option that takes none", "korvel-positions", {"--csv=true"}, 2, {},
         {"korvel-positions: option takes no value '--csv'", Try("korvel-positions")}},
        {"a value of {} given to an option that takes none", "korvel-headless", {"--help={}"}, 2, {},
         {"korvel-headless: option takes no value '--help'", Try("korvel-headless")}},
        // After --, the end of the options, a word is an argument whatever it looks like.
        {"--help after --", "korvel", {"--", "--help"}, 2, {}, {"korvel: unexpected argument '--help'", Try("korvel")}},
        {"--help after --", "korvel-headless", {"--", "--help"}, 2, {},
         {"korvel-headless: unexpected argument '--help'", Try("korvel-headless")}},
        {"--help after --", "korvel-positions", {"--", "--help"}, 2, {},
         {"korvel-positions: not a date and time (try DD/MM/YYYY HH:MM:SS, YYYY-MM-DDTHH:MM:SSZ or now) '--help'"}},
        {"a second -- after --", "korvel", {"--", "--"}, 2, {}, {"korvel: unexpected argument '--'", Try("korvel")}},
        {"a flag's value after --", "korvel-headless", {"--", "--state="}, 2, {},
         {"korvel-headless: unexpected argument '--state='", Try("korvel-headless")}},
        {"an instant after --", "korvel-positions", {"--csv", "--", "2027-01-02T04:00"}, 0, {"date,time,jd,moon,"}, {},
         {{"--csv", "2027-01-02T04:00"}}},
        // --option=value and --option value are the same.
        {"--option=value", "korvel-headless", {"--clock=2027-01-02T04:00", "--keys=SPACE", "--state"}, 0,
         {"{\"day\":2,\"month\":1,\"year\":2027,\"hour\":4,"}, {},
         {{"--clock", "2027-01-02T04:00", "--keys", "SPACE", "--state"}}},
        {"--option=value", "korvel-positions", {"--model", "--digits=3", "--from=2027-01-02", "--to=2027-01-02T02:00",
         "--step=01:00", "--csv"}, 0, {"date,time,jd,moon,west,north,angle_deg,radius,state",
         "02/01/2027,00:00:00,2461407.5,Io,-4.07,0.0355,316,5.89,clear"}, {},
         {{"--model", "--digits", "3", "--from", "2027-01-02", "--to", "2027-01-02T02:00", "--step", "01:00:00", "--csv"}}},
        // A bad value: one line naming it; status 2.
        {"a date that does not exist", "korvel", {}, 2, {},
         {"korvel: KORVEL_CLOCK: no such calendar date '31/02/2027 04:00'"}, {}, "KORVEL_CLOCK=31/02/2027 04:00"},
        {"a date that does not exist", "korvel-headless", {"--clock", "31/02/2027 04:00"}, 2, {},
         {"korvel-headless: --clock: no such calendar date '31/02/2027 04:00'"}},
        {"a date that does not exist", "korvel-positions", {"31/02/2027", "04:00"}, 2, {},
         {"korvel-positions: no such calendar date '31/02/2027 04:00'"}},
        // Control bytes from arguments, environment, key scripts and paths are shown escaped.
        {"an escape sequence as an argument", "korvel", {esc}, 2, {},
         {"korvel: unexpected argument '\\x1b[2J'", Try("korvel")}},
        {"an escape sequence as an argument", "korvel-headless", {esc}, 2, {},
         {"korvel-headless: unexpected argument '\\x1b[2J'", Try("korvel-headless")}},
        {"an escape sequence as an argument", "korvel-positions", {esc}, 2, {},
         {"korvel-positions: not a date and time (try DD/MM/YYYY HH:MM:SS, YYYY-MM-DDTHH:MM:SSZ or now) '\\x1b[2J'"}},
        {"bytes that are not UTF-8 as an argument", "korvel", {"\xff\xfe"}, 2, {},
         {"korvel: unexpected argument '\\xff\\xfe'", Try("korvel")}},
        {"bytes that are not UTF-8 in a file name", "korvel-headless", {"--shot", "Z\xfcrich.jpg"}, 2, {},
         {"korvel-headless: --shot: a screenshot needs a file name ending in .png 'Z\\xfcrich.jpg'"}},
        {"an escape sequence as an option", "korvel", {"--" + esc}, 2, {},
         {"korvel: unknown option '--\\x1b[2J'", Try("korvel")}},
        {"an escape sequence in the environment", "korvel", {}, 2, {},
         {"korvel: KORVEL_CLOCK: not a date and time (try DD/MM/YYYY HH:MM:SS, YYYY-MM-DDTHH:MM:SSZ or now) "
          "'\\x1b[2J'"}, {}, "KORVEL_CLOCK=" + esc},
        {"an escape sequence in a key script", "korvel-headless", {"--keys", "SPACE " + esc}, 2, {},
         {"korvel-headless: --keys: not a key, key name, NxTOKEN, WAIT:N or SHOT:FILE.png '\\x1b[2J'"}},
        {"an escape sequence in a screenshot's folder", "korvel-headless", {"--keys", "SPACE SHOT:" + esc + "/p.png"},
         1, {"beeps 0, exit 1"},
         {"korvel-headless: cannot write the screenshot \\x1b[2J/p.png: No such file or directory"}},
        {"an escape sequence in the final screenshot's name", "korvel-headless", {"--shot", esc + ".jpg"}, 2, {},
         {"korvel-headless: --shot: a screenshot needs a file name ending in .png '\\x1b[2J.jpg'"}},
        {"an escape sequence in the picture file's name", "korvel-headless", {"--data", esc}, 2, {},
         {"korvel-headless: --data: cannot be opened: No such file or directory '\\x1b[2J'"}},
    };
    for (const Case& c : cases) {
        const std::string what = c.program + ": " + c.convention;
        const Ran ran = RunInFolder(c.program, c.args, c.variable);
        EXPECT_EQ(ran.status, c.status) << what << "\n" << ran.err;
        const auto out = Lines(ran.out);
        EXPECT_GE(out.size(), c.out.size()) << what << "\n" << ran.out;
        for (std::size_t k = 0; k < c.out.size() && k < out.size(); ++k) {
            EXPECT_EQ(out[k].substr(0, c.out[k].size()), c.out[k]) << what;
        }
        if (c.status == 2) {
            EXPECT_EQ(ran.out, "") << what;
        }
        EXPECT_EQ(Lines(ran.err), c.err) << what;
        EXPECT_EQ(ran.err.find('\x1b'), std::string::npos) << what << ": a raw ESC on the terminal";
        for (const std::vector<std::string>& other : c.sameAs) {
            const Ran again = RunInFolder(c.program, other, c.variable);
            EXPECT_EQ(again.status, ran.status) << what << ": " << other[0];
            EXPECT_EQ(again.out, ran.out) << what << ": " << other[0];
        }
        if (c.args == std::vector<std::string>{"--help"}) {
            // The examples come last, each a command indented under what it does.
            const std::size_t examples = ran.out.find("\nExamples:\n");
            EXPECT_NE(examples, std::string::npos) << what;
            EXPECT_NE(ran.out.find("\n    " + c.program, examples), std::string::npos) << what;
            EXPECT_EQ(out.empty() ? 1 : out.back().rfind("    ", 0), 0u) << what;
            EXPECT_NE(ran.out.find("01/02/2027 is 1 February"), std::string::npos) << what << ": day first, said plainly";
        }
    }
}

}  // namespace
