// The beep: a short square wave on the sound device, opened at the first beep. A machine
// without one gets a single line saying so, and the terminal's bell when stderr is a terminal.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sdl_window.h"
#include "text/message_text.h"

namespace {

struct Audio {
    bool tried = false;
    SDL_AudioDeviceID device = 0;
    int frequency = 0;
    bool terminalBell = false;
};
Audio gAudio;
constexpr int kBeepHz = 880;
constexpr int kBeepMs = 100;
constexpr int kWantedFrequency = 44100;
int16_t gBeepSamples[kWantedFrequency * kBeepMs / 1000];

void PrepareBeep() {
    const int samples = gAudio.frequency * kBeepMs / 1000;
    const int halfPeriod = std::max(1, gAudio.frequency / (2 * kBeepHz));
    for (int i = 0; i < samples; ++i) gBeepSamples[i] = (i / halfPeriod) % 2 == 0 ? 4000 : -4000;
}

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its complaints (a screenful when there is no sound card, an underrun now and
// then) straight to stderr through a handler of its own. SDL loads the library when audio
// starts; loaded here first and kept loaded, it is the same library with its handler quiet.
void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(IgnoreAlsaMessage);
}

// The other sound systems' libraries print as they probe, too: while the device is opened
// stderr points at /dev/null.
int SilenceStderr() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    return saved;
}

void RestoreStderr(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kWantedFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the device takes.
    gAudio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return gAudio.device != 0;
}

void OpenAudio() {
    gAudio.tried = true;
    QuietAlsa();
    const int saved = SilenceStderr();
    const bool opened = OpenDevice();
    RestoreStderr(saved);
    if (opened) {
        gAudio.frequency = kWantedFrequency;
        PrepareBeep();
        SDL_PauseAudioDevice(gAudio.device, 0);
        return;
    }
    // SDL's reason may repeat what the environment named (SDL_AUDIODRIVER): shown escaped.
    char reason[400];
    ShowForMessage(SDL_GetError(), reason, sizeof reason, 120);
    gAudio.terminalBell = isatty(STDERR_FILENO) == 1;
    std::fprintf(stderr, "korvel: no sound device (%s): %s\n", reason[0] != '\0' ? reason : "none found",
                 gAudio.terminalBell ? "beeps ring the terminal's bell" : "beeps are silent");
}

}  // namespace

void Beep() {
    if (!gAudio.tried) OpenAudio();
    if (gAudio.device == 0) {
        if (gAudio.terminalBell) (void)!write(STDERR_FILENO, "\a", 1);
        return;
    }
    const Uint32 bytes = static_cast<Uint32>(gAudio.frequency * kBeepMs / 1000) * 2;
    // Beeps pressed faster than they sound are not stored up: at most two wait their turn.
    if (SDL_GetQueuedAudioSize(gAudio.device) > 2 * bytes) return;
    SDL_QueueAudio(gAudio.device, gBeepSamples, bytes);
}

void SdlCloseAudio() {
    if (gAudio.device != 0) SDL_CloseAudioDevice(gAudio.device);
    gAudio.device = 0;
}
