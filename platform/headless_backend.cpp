// The headless backend: keys from a script, a simulated clock, counted beeps, PNG pages.
//
// Simulated time only moves when the program does something that takes time in the window:
// each KeyWaiting() is one displayed frame (1/60 s), each ReadClock() a 10 ms step, so a loop
// that polls either one progresses. A WAIT:N at the head of the script holds KeyWaiting()
// false until N seconds have passed since the wait reached the head; a ReadKeyByte() or
// ReadLine() that reaches it lets the rest of the wait pass at once.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend_shared.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "text/message_text.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kFrameMicros = (kMicrosPerSecond + 59) / 60;
constexpr int64_t kClockStepMicros = 10000;
constexpr int64_t kMaxRepeat = 1000000;
constexpr int64_t kMaxScriptWaitMicros = kMaxScriptWaitSeconds * kMicrosPerSecond;

enum class TokenKind : uint8_t { kKey, kExtendedKey, kWait, kShot };

struct ScriptToken {
    TokenKind kind;
    uint8_t code;          // the key code, or the scan code of an extended key
    int64_t repeat;        // NxTOKEN
    int64_t waitMicros;    // WAIT
    std::size_t pathStart; // SHOT: offset into the path pool, zero-terminated
};

struct KeyName {
    const char* name;
    TokenKind kind;
    uint8_t code;
};

const KeyName kKeyNames[] = {
    {"ENTER", TokenKind::kKey, 13},          {"ESC", TokenKind::kKey, 27},
    {"BKSP", TokenKind::kKey, 8},            {"SPACE", TokenKind::kKey, 32},
    {"LEFT", TokenKind::kExtendedKey, 75},   {"RIGHT", TokenKind::kExtendedKey, 77},
    {"UP", TokenKind::kExtendedKey, 72},     {"DOWN", TokenKind::kExtendedKey, 80},
    {"ALT-X", TokenKind::kExtendedKey, 45},  {"SHIFT-F1", TokenKind::kExtendedKey, 84},
    {"ALT-M", TokenKind::kExtendedKey, 50},  {"F1", TokenKind::kExtendedKey, 59},
    {"F2", TokenKind::kExtendedKey, 60},     {"F3", TokenKind::kExtendedKey, 61},
    {"F4", TokenKind::kExtendedKey, 62},     {"F5", TokenKind::kExtendedKey, 63},
    {"F6", TokenKind::kExtendedKey, 64},     {"F7", TokenKind::kExtendedKey, 65},
    {"F8", TokenKind::kExtendedKey, 66},     {"F9", TokenKind::kExtendedKey, 67},
    {"F10", TokenKind::kExtendedKey, 68},
};

// The parsed script is sized once when it is loaded, before the program runs; nothing is
// allocated while it is played.
struct Script {
    std::unique_ptr<ScriptToken[]> tokens;
    std::unique_ptr<char[]> paths;
    std::size_t count = 0;
    std::size_t head = 0;
    int64_t remaining = 0;        // repeats left of the head token
    bool secondBytePending = false;
    bool waitStarted = false;
    int64_t waitSpent = 0;  // of the wait at the head, since it got there
};

struct Machine {
    Script script;
    // Where the simulated clock stands within its ten thousand years, in microseconds from
    // 01/01/0000 00:00:00. It stops one second past 31/12/9999 23:59:59 as the clock reading
    // does, so no script of waits, however long, can overflow it.
    int64_t clockMicros = 0;
    int64_t elapsed = 0;  // since the start; stops at the largest count rather than overflow
    int beeps = 0;
    HeadlessExitHook exitHook = nullptr;
    char finalShot[PATH_MAX] = "";
    bool shotFailed = false;  // a screenshot could not be written: the program ends with status 1
    bool exiting = false;
};

Machine machine;

constexpr int64_t kClockSpanMicros = kClockSpanSeconds * kMicrosPerSecond;

int64_t SaturatingAdd(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

// Simulated time passes (micros is never negative).
void Advance(int64_t micros) {
    if (machine.script.waitStarted) machine.script.waitSpent += micros;
    machine.elapsed = SaturatingAdd(machine.elapsed, micros);
    // The clock stops one second past 31/12/9999 23:59:59, as the window's does.
    machine.clockMicros = std::min(SaturatingAdd(machine.clockMicros, micros), kClockSpanMicros);
}

// "reason 'token'", the token's control bytes escaped.
void SetError(char* error, std::size_t errorSize, std::string_view token, const char* reason) {
    if (error == nullptr || errorSize == 0) return;
    char shown[256];
    ShowForMessage(token, shown, sizeof shown, 60);
    std::snprintf(error, errorSize, "%s '%s'", reason, shown);
}

// Whole seconds with an optional decimal fraction, to the microsecond. Past the most a script
// may wait the count stops, one second beyond it, so that no digits can overflow it.
bool ParseSeconds(std::string_view text, int64_t& micros) {
    if (text.empty()) return false;
    int64_t whole = 0, fraction = 0, scale = kMicrosPerSecond;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = std::min(whole * 10 + (text[i] - '0'), kMaxScriptWaitSeconds + 1);
    }
    if (i == 0 && (text.size() < 2 || text[0] != '.')) return false;
    if (i < text.size()) {
        if (text[i] != '.' || i + 1 == text.size()) return false;
        for (++i; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            scale /= 10;
            fraction += (text[i] - '0') * scale;
        }
    }
    micros = whole * kMicrosPerSecond + fraction;
    return true;
}

bool ParseToken(std::string_view word, ScriptToken& token, char* paths, std::size_t& pathsUsed, const char*& reason) {
    token = ScriptToken{TokenKind::kKey, 0, 1, 0, 0};
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
    if (digits > 0 && digits + 1 < word.size() && word[digits] == 'x') {
        if (digits > 7) return reason = "repeat count too large", false;
        int64_t repeat = 0;
        for (std::size_t i = 0; i < digits; ++i) repeat = repeat * 10 + (word[i] - '0');
        if (repeat < 1 || repeat > kMaxRepeat) return reason = "repeat count out of range", false;
        if (!ParseToken(word.substr(digits + 1), token, paths, pathsUsed, reason)) return false;
        if (token.repeat != 1) return reason = "a repeat cannot be repeated", false;
        token.repeat = repeat;
        return true;
    }
    if (word.size() == 1) {
        token.code = static_cast<uint8_t>(word[0]);
        return true;
    }
    if (word.substr(0, 5) == "WAIT:") {
        token.kind = TokenKind::kWait;
        if (!ParseSeconds(word.substr(5), token.waitMicros)) return reason = "WAIT needs seconds, e.g. WAIT:2", false;
        return true;
    }
    if (word.substr(0, 5) == "SHOT:") {
        if ((reason = HeadlessShotNameFault(word.substr(5))) != nullptr) return false;
        token.kind = TokenKind::kShot;
        token.pathStart = pathsUsed;
        std::memcpy(paths + pathsUsed, word.data() + 5, word.size() - 5);
        pathsUsed += word.size() - 5;
        paths[pathsUsed++] = '\0';
        return true;
    }
    for (const KeyName& key : kKeyNames)
        if (word == key.name) {
            token.kind = key.kind;
            token.code = key.code;
            return true;
        }
    return reason = "not a key, key name, NxTOKEN, WAIT:N or SHOT:FILE.png", false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Calls visit(word) for each space-separated word; stops at the first false.
template <typename Visit>
bool ForEachWord(std::string_view script, Visit visit) {
    std::size_t i = 0;
    while (i < script.size()) {
        while (i < script.size() && IsSpace(script[i])) ++i;
        std::size_t end = i;
        while (end < script.size() && !IsSpace(script[end])) ++end;
        if (end > i && !visit(script.substr(i, end - i))) return false;
        i = end;
    }
    return true;
}

void ResetPosition(Script& script) {
    script.head = 0;
    script.remaining = script.count > 0 ? script.tokens[0].repeat : 0;
    script.secondBytePending = false;
    script.waitStarted = false;
}

// The head token has been used once.
void ConsumeHead() {
    Script& script = machine.script;
    script.secondBytePending = false;
    script.waitStarted = false;
    if (--script.remaining > 0) return;
    ++script.head;
    script.remaining = script.head < script.count ? script.tokens[script.head].repeat : 0;
}

void WriteShot(const char* path) {
    if (WritePagePng(VisualPage(), path)) return;
    const int error = errno;
    char shown[1024];
    ShowForMessage(path, shown, sizeof shown, 240);
    std::fprintf(stderr, "korvel-headless: cannot write the screenshot %s: %s\n", shown, std::strerror(error));
    machine.shotFailed = true;
}

enum class HeadState { kKeyReady, kWaiting, kExhausted };

// Takes screenshots and passes waits at the head. blocking: the program waits for a key, so
// a wait passes at once; otherwise a wait holds until its time is up.
HeadState ServiceHead(bool blocking) {
    Script& script = machine.script;
    for (;;) {
        if (script.secondBytePending) return HeadState::kKeyReady;
        if (script.head >= script.count) return HeadState::kExhausted;
        const ScriptToken& token = script.tokens[script.head];
        if (token.kind == TokenKind::kShot) {
            WriteShot(script.paths.get() + token.pathStart);
            ConsumeHead();
        } else if (token.kind == TokenKind::kWait) {
            if (!script.waitStarted) {
                script.waitStarted = true;
                script.waitSpent = 0;
            }
            if (script.waitSpent < token.waitMicros && !blocking) return HeadState::kWaiting;
            if (script.waitSpent < token.waitMicros) Advance(token.waitMicros - script.waitSpent);
            ConsumeHead();
        } else {
            return HeadState::kKeyReady;
        }
    }
}

// One byte of the key at the head; the program ends when the keys have run out.
uint8_t TakeKeyByte() {
    if (ServiceHead(true) == HeadState::kExhausted) PlatformExit(0);
    Script& script = machine.script;
    const ScriptToken& token = script.tokens[script.head];
    if (script.secondBytePending) {
        ConsumeHead();
        return token.code;
    }
    if (token.kind == TokenKind::kExtendedKey) {
        script.secondBytePending = true;
        return 0;
    }
    ConsumeHead();
    return token.code;
}

}  // namespace

bool HeadlessLoadScript(std::string_view script, char* error, std::size_t errorSize) {
    if (error != nullptr && errorSize > 0) error[0] = '\0';
    std::size_t words = 0;
    ForEachWord(script, [&](std::string_view) { return ++words, true; });
    Script parsed;
    parsed.tokens.reset(new ScriptToken[words > 0 ? words : 1]);
    parsed.paths.reset(new char[script.size() + words + 1]);
    std::size_t pathsUsed = 0;
    int64_t waited = 0;  // by the tokens so far, within kMaxScriptWaitMicros
    const bool ok = ForEachWord(script, [&](std::string_view word) {
        const char* reason = "";
        ScriptToken& token = parsed.tokens[parsed.count];
        if (!ParseToken(word, token, parsed.paths.get(), pathsUsed, reason)) {
            SetError(error, errorSize, word, reason);
            return false;
        }
        // Each wait is bounded and so is the repeat count: their product cannot overflow.
        waited += token.kind == TokenKind::kWait ? token.waitMicros * token.repeat : 0;
        static_assert(kMaxScriptWaitSeconds == 86400, "the message says the bound");
        if (waited > kMaxScriptWaitMicros) {
            SetError(error, errorSize, word, "the waits add up to more than the 86400 seconds a script may wait");
            return false;
        }
        ++parsed.count;
        return true;
    });
    if (!ok) return false;
    ResetPosition(parsed);
    machine.script = std::move(parsed);
    return true;
}

const char* HeadlessShotNameFault(std::string_view path) {
    const std::string_view png = ".png";
    bool named = path.size() > png.size();
    for (std::size_t k = 0; named && k < png.size(); ++k) named = (path[path.size() - png.size() + k] | 0x20) == png[k];
    if (!named) return "a screenshot needs a file name ending in .png";
    static_assert(PATH_MAX == 4096, "the message says the limit");
    if (path.size() >= PATH_MAX) return "a file name longer than the system takes (4095 bytes)";
    return nullptr;
}

void HeadlessInit(const HeadlessOptions& options) {
    const int64_t days = DaysFromCivil(options.year, options.month, options.day);
    const int64_t start = ((days * 24 + options.hour) * 60 + options.minute) * 60 + options.second;
    const int64_t intoSpan = std::clamp<int64_t>(start - kClockFirstSecond, 0, kClockSpanSeconds);
    machine.clockMicros = intoSpan * kMicrosPerSecond;
    machine.elapsed = 0;
    machine.beeps = 0;
    machine.exiting = false;  // a fresh run, so an in-process harness can run the program again
    machine.shotFailed = false;
    ResetPosition(machine.script);
}

void HeadlessSetExitHook(HeadlessExitHook hook) { machine.exitHook = hook; }

bool HeadlessSetFinalShot(const char* path) {
    const int n = std::snprintf(machine.finalShot, sizeof machine.finalShot, "%s", path != nullptr ? path : "");
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof machine.finalShot) return true;
    machine.finalShot[0] = '\0';  // a cut name would be another file
    return false;
}

int HeadlessBeepCount() { return machine.beeps; }
int64_t HeadlessElapsedMicros() { return machine.elapsed; }

uint8_t ReadKeyByte() { return TakeKeyByte(); }

bool KeyWaiting() {
    Advance(kFrameMicros);
    const HeadState state = ServiceHead(false);
    if (state == HeadState::kExhausted) PlatformExit(0);
    return state == HeadState::kKeyReady;
}

void ReadLine() {
    for (;;) {
        const uint8_t code = TakeKeyByte();
        if (code == 0) {
            TakeKeyByte();  // an extended key's scan code is never Enter
            continue;
        }
        if (code == 13) return;
    }
}

void Beep() { ++machine.beeps; }
void ClearTextScreen() {}

ClockReading ReadClock() {
    Advance(kClockStepMicros);
    return ClockReadingAt(kClockFirstSecond + machine.clockMicros / kMicrosPerSecond,
                          machine.clockMicros % kMicrosPerSecond * 1000);
}

void PlatformExit(int status) {
    if (!machine.exiting) {
        machine.exiting = true;
        if (machine.finalShot[0] != '\0') WriteShot(machine.finalShot);
        if (machine.shotFailed && status == 0) status = 1;
        if (machine.exitHook != nullptr) machine.exitHook(status);
    }
    std::fflush(stderr);
    std::printf("beeps %d, exit %d\n", machine.beeps, status);
    if (!FinishStandardOutput("korvel-headless") && status == 0) status = 1;
    std::exit(status);
}
