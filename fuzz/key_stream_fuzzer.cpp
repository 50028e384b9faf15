// Any key sequence from any start instant: the program runs to its end without a crash, a
// sanitizer report or a hang, and leaves its state within the limits its commands keep.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/in_process_run.h"
#include "fuzz/key_tokens.h"

namespace {

const char* dataPath = KORVEL_FUZZ_DTA_PATH;

int DaysInMonth(unsigned month, unsigned year) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(static_cast<uint16_t>(year)) ? 29 : kDays[month - 1];
}

// Years 0 to 9999, the clock option's range.
HeadlessOptions InstantFrom(const uint8_t* bytes) {
    HeadlessOptions options;
    options.month = static_cast<uint16_t>(1 + bytes[1] % 12);
    options.year = static_cast<uint16_t>((bytes[2] | bytes[3] << 8) % 10000);
    options.day = static_cast<uint16_t>(1 + bytes[0] % DaysInMonth(options.month, options.year));
    options.hour = static_cast<uint16_t>(bytes[4] % 24);
    options.minute = static_cast<uint16_t>(bytes[5] % 60);
    options.second = static_cast<uint16_t>(bytes[6] % 60);
    return options;
}

void CheckEnd(int status) { fuzz::CheckProgramInvariants(gProgram, status); }

// The longest token is 9 characters; a space follows each.
constexpr std::size_t kMaxKeys = 1024;
char script[kMaxKeys * 10 + 1];
// An animation takes 60 steps per simulated second: past this much waiting in one input the
// waits become WAIT:0, so that a long input is not mistaken for a hang.
constexpr double kWaitBudgetSeconds = 20;

const char* TokenOf(uint8_t byte, double& waitLeft) {
    const char* token = kKeyTokens[byte % kKeyTokenCount];
    if (std::strncmp(token, "WAIT:", 5) != 0) return token;
    waitLeft -= std::strtod(token + 5, nullptr);
    return waitLeft >= 0 ? token : "WAIT:0";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kInstantBytes) return 0;
    const HeadlessOptions options = InstantFrom(data);
    std::size_t used = 0;
    double waitLeft = kWaitBudgetSeconds;
    for (std::size_t i = kInstantBytes; i < size && i - kInstantBytes < kMaxKeys; ++i) {
        const char* token = TokenOf(data[i], waitLeft);
        const std::size_t length = std::strlen(token);
        std::memcpy(script + used, token, length);
        used += length;
        script[used++] = ' ';
    }
    fuzz::RunProgramInProcess(std::string_view(script, used), options, dataPath, CheckEnd);
    return 0;
}
