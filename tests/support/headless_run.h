// Runs korvel-headless for a test and reads back what it left: the exit status, the beep count,
// everything it wrote on stdout and stderr, its one-line state and its last visible page.
#pragma once

#include "png_reader.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

struct HeadlessRun {
    int exitStatus = -1;
    int beeps = -1;
    std::string output;  // stdout and stderr together, in order
    std::string state;   // the one JSON line --state printed ("" when there was none)
    IndexedImage shot;   // the visible page when the program ended (empty when none was written)
};

namespace headless_run_detail {

// Single quotes for the shell; a quote inside becomes '\''.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

inline std::string UniqueTempPath(const char* suffix) {
    static std::atomic<int> counter{0};
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    path += "/korvel_run_" + std::to_string(static_cast<long>(getpid())) + "_" +
            std::to_string(counter++) + suffix;
    return path;
}

inline std::string LastLine(const std::string& text, std::size_t end) {
    std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    start = (start == std::string::npos || start >= end) ? 0 : start + 1;
    return text.substr(start, end - start);
}

// Finds the value text after "key": in a one-line JSON object, from position from on.
inline std::size_t ValueAt(const std::string& state, const std::string& key, std::size_t from = 0) {
    std::string pattern = "\"" + key + "\":";
    std::size_t at = state.find(pattern, from);
    return at == std::string::npos ? std::string::npos : at + pattern.size();
}

}  // namespace headless_run_detail

struct CommandRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string output;
};

// Runs a shell command and collects what it writes on stdout.
inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// clock is "DD/MM/YYYY HH:MM:SS"; keys is a key script; extraArgs go on the command line as
// they stand (already quoted where needed).
inline HeadlessRun RunHeadless(const std::string& clock, const std::string& keys,
                               const std::string& extraArgs = "") {
    using namespace headless_run_detail;
    HeadlessRun run;
    std::string shotPath = UniqueTempPath(".png");
    std::string command = std::string(KORVEL_HEADLESS_PATH) + " --state --shot " + Quote(shotPath);
    if (!clock.empty()) command += " --clock " + Quote(clock);
    command += " --keys " + Quote(keys);
    if (extraArgs.find("--no-data") == std::string::npos && extraArgs.find("--data") == std::string::npos)
        command += std::string(" --data ") + Quote(KORVEL_DTA_PATH);
    if (!extraArgs.empty()) command += " " + extraArgs;
    command += " 2>&1";

    CommandRun ran = RunCommand(command);
    run.exitStatus = ran.exitStatus;
    run.output = std::move(ran.output);

    // The backend's last line is "beeps N, exit S"; the state line is the last one starting '{'.
    std::size_t end = run.output.size();
    while (end > 0 && run.output[end - 1] == '\n') --end;
    std::string last = LastLine(run.output, end);
    int beeps = 0, exitStatus = 0;
    if (std::sscanf(last.c_str(), "beeps %d, exit %d", &beeps, &exitStatus) == 2) run.beeps = beeps;
    std::size_t brace = run.output.rfind("\n{");
    if (brace != std::string::npos) ++brace;
    else if (run.output.rfind('{', 0) == 0) brace = 0;
    if (brace != std::string::npos) {
        std::size_t lineEnd = run.output.find('\n', brace);
        run.state = run.output.substr(brace, lineEnd == std::string::npos ? std::string::npos : lineEnd - brace);
    }

    ReadIndexedPng(shotPath.c_str(), run.shot);
    std::remove(shotPath.c_str());
    return run;
}

// -1000000 when the key is missing.
inline int StateInt(const std::string& state, const std::string& key) {
    std::size_t at = headless_run_detail::ValueAt(state, key);
    if (at == std::string::npos) return -1000000;
    return std::atoi(state.c_str() + at);
}

inline std::string StateText(const std::string& state, const std::string& key) {
    std::size_t at = headless_run_detail::ValueAt(state, key);
    if (at == std::string::npos || at >= state.size() || state[at] != '"') return "<missing>";
    std::size_t close = state.find('"', at + 1);
    if (close == std::string::npos) return "<missing>";
    return state.substr(at + 1, close - at - 1);
}

inline bool StateBool(const std::string& state, const std::string& key) {
    std::size_t at = headless_run_detail::ValueAt(state, key);
    return at != std::string::npos && state.compare(at, 4, "true") == 0;
}

// moon is 1 (Io) to 4 (Callisto), in the order of the "moons" array; -1000000 when missing.
inline int MoonInt(const std::string& state, int moon, const std::string& key) {
    std::size_t at = headless_run_detail::ValueAt(state, "moons");
    for (int i = 0; i < moon && at != std::string::npos; ++i) {
        at = state.find('{', at);
        if (at != std::string::npos && i + 1 < moon) ++at;
    }
    if (at == std::string::npos) return -1000000;
    std::size_t close = state.find('}', at);
    std::string object = state.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
    return StateInt(object, key);
}
