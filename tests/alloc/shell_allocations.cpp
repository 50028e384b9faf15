// Nothing is allocated from the heap while the program runs: from the first step of the
// start-up to the end, through a session that uses every command. Every form of the global
// allocation functions is replaced in this binary, and so are malloc, calloc and realloc (not
// under AddressSanitizer, which owns them there); each counts while the session runs.
//
// The program ends through std::exit, so it runs in a death test; the exit hook stops the
// count, checks that the session really reached every command and prints the result.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/headless.h"
#include "platform/services.h"
#include "shell/picture_file.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace {

bool counting = false;
long operatorAllocations = 0;
long operatorFrees = 0;
long mallocCalls = 0;

void* Allocate(std::size_t size) {
    if (counting) ++operatorAllocations;
    void* p = std::malloc(size > 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (counting) ++operatorAllocations;
    const std::size_t alignment = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, rounded > 0 ? rounded : alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void Release(void* p) {
    if (counting && p != nullptr) ++operatorFrees;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++operatorAllocations;
    return std::malloc(size > 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++operatorAllocations;
    return std::malloc(size > 0 ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    if (counting) ++operatorAllocations;
    const std::size_t alignment = static_cast<std::size_t>(align);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment + alignment);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

#if !defined(__SANITIZE_ADDRESS__)
// glibc's own entry points, under the C library's allocation functions.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_realloc(p, size);
}
#endif

namespace {

// Every command: the real-time mode after the clock has moved on 7 s; a typed date with the
// time kept; a View chosen; zoom in and out; pan both ways; trails on; a 14-day tracks plot;
// an animation in 1-hour steps for one second (60 frames without a key, each after a step,
// and the step whose frame finds the key: 61 steps); trails off (the sky view and dial
// redrawn) and on again; quit and the closing screen.
constexpr const char* kSession =
    "SPACE WAIT:7 LEFT ENTER WAIT:2 ESC "
    "RIGHT ENTER 0 1 0 6 2 0 1 0 ENTER ENTER "
    "RIGHT ENTER DOWN DOWN ENTER 8 8 8 2 4 4 4 6 T "
    "RIGHT ENTER 1 4 ENTER SPACE "
    "RIGHT ENTER 0 1 0 0 0 0 ENTER WAIT:1 ESC T T ALT-X ENTER";

// What only the session's commands can have left. The clock started at 20:00:00, so the
// seconds come from the real-time mode, which read the clock after the 7 s; the year and the
// month from the typed date, which kept that time; 61 one-hour steps from 01/06 20:00 give
// 04/06 09:00; and the rest from the keys that set them.
const char* MissedCommand(const ProgramState& s) {
    if (s.instant.second < 7 || s.instant.minute != 0) return "the real-time mode";
    if (s.instant.year != 2010 || s.instant.month != 6) return "the date entry";
    if (s.instant.day != 4 || s.instant.hour != 9) return "the animation";
    if (s.animation.incrementHours != 1) return "the increment entry";
    if (s.view.currentView != 2) return "the View choice";
    if (s.view.scale != 14) return "the zoom";
    if (s.view.centreX != 315) return "the pan";
    if (!s.trackingOn) return "the trails switch";
    if (s.tracks.trackDays != 14) return "the tracks plot";
    return nullptr;
}

void ReportAtExit(int status) {
    counting = false;
    const char* missed = MissedCommand(gProgram);
    std::fprintf(stderr, "status %d, %s%s, operator new calls: %ld, operator delete calls: %ld, malloc calls: %ld\n",
                 status, missed ? "missed " : "reached every command", missed ? missed : "", operatorAllocations,
                 operatorFrees, mallocCalls);
}

[[noreturn]] void RunSession() {
    char error[200];
    if (!HeadlessLoadScript(kSession, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(3);
    }
    HeadlessInit(HeadlessOptions{21, 12, 1995, 20, 0, 0});
    HeadlessSetExitHook(ReportAtExit);
    SetMenuPictureFile(KORVEL_DTA_PATH);
    counting = true;
    PlatformExit(RunProgram(gProgram));
}

}  // namespace

TEST(ProgramAllocations, NoHeapUseFromStartUpToExitThroughEveryCommand) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSession(), ::testing::ExitedWithCode(0),
                "status 0, reached every command, operator new calls: 0, operator delete calls: 0, malloc calls: 0");
}

// The counters count: the same hook sees an allocation made while the flag is on.
TEST(ProgramAllocations, TheCountersSeeAnAllocation) {
    counting = true;
    int* volatile p = new int(7);
    counting = false;
    const long allocations = operatorAllocations;
    delete p;
    operatorAllocations = 0;
    operatorFrees = 0;
    EXPECT_EQ(allocations, 1);
#if !defined(__SANITIZE_ADDRESS__)
    mallocCalls = 0;
    counting = true;
    void* volatile q = std::malloc(16);
    counting = false;
    std::free(q);
    EXPECT_EQ(mallocCalls, 1);
    mallocCalls = 0;
#endif
}
