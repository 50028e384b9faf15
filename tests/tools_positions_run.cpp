// korvel-positions run in this process against outputs that fail: once a write has failed,
// nothing more goes out, so what was written is the start of the full output.
#include "tools/positions/run.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes writes until `refuseAt` bytes would be passed, refuses that one (a cookie's write
// says so with 0), and takes every write after it again: a device that has room once more,
// or a smaller write that fits.
struct Flaky {
    std::string taken;
    std::size_t refuseAt = 0;
    bool refused = false;
    int triedAfter = 0;  // writes offered once one was refused
};

ssize_t FlakyWrite(void* cookie, const char* data, std::size_t size) {
    Flaky& f = *static_cast<Flaky*>(cookie);
    if (f.refused) {
        ++f.triedAfter;
        f.taken.append(data, size);
        return static_cast<ssize_t>(size);
    }
    if (f.taken.size() + size > f.refuseAt && f.taken.size() + size > f.refuseAt) {
        f.refused = true;
        return 0;
    }
    f.taken.append(data, size);
    return static_cast<ssize_t>(size);
}

struct Result {
    int status = -1;
    std::string out, err;
};

Result RunInProcess(std::vector<std::string> args, int cores, Flaky* flaky) {
    std::vector<char*> argv = {const_cast<char*>("korvel-positions")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outLength = 0, errLength = 0;
    std::FILE* out = flaky != nullptr
                         ? fopencookie(flaky, "w", cookie_io_functions_t{nullptr, FlakyWrite, nullptr, nullptr})
                         : open_memstream(&outText, &outLength);
    std::FILE* err = open_memstream(&errText, &errLength);
    std::FILE* in = std::fopen("/dev/null", "r");
    Result r;
    r.status = RunPositions(static_cast<int>(argv.size()) - 1, argv.data(), ToolContext{in, out, err, 0, cores});
    std::fclose(out);
    std::fclose(err);
    std::fclose(in);
    if (outText != nullptr) r.out.assign(outText, outLength);
    r.err.assign(errText, errLength);
    std::free(outText);
    std::free(errText);
    return r;
}

TEST(PositionsRun, AfterAFailedWriteNothingMoreGoesOut) {
    const std::vector<std::vector<std::string>> cases = {
        {"--csv", "--utc-offset", "-05:00", "--from", "2020-01-01", "--to", "2027-01-02 03:00", "--step", "01:30:00"},
        {"--json", "--digits", "17", "--from", "2020-01-01", "--to", "2020-03-01", "--step", "00:10:00"},
        {"--events", "--from", "2020-01-01", "--to", "2021-01-01"},
    };
    for (const auto& args : cases) {
        for (int cores : {1, 3}) {
            const Result full = RunInProcess(args, cores, nullptr);
            ASSERT_EQ(full.status, 0) << full.err;
            for (std::size_t refuseAt : {std::size_t(0), std::size_t(100), std::size_t(65536), full.out.size() / 2}) {
                Flaky flaky;
                flaky.refuseAt = refuseAt;
                const Result r = RunInProcess(args, cores, &flaky);
                EXPECT_EQ(r.status, 1) << args[0] << " refused at " << refuseAt;
                EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
                EXPECT_EQ(flaky.triedAfter, 0) << args[0] << " on " << cores << " cores, refused at " << refuseAt
                                               << ": the output was written to again after a refused write";
                EXPECT_LE(flaky.taken.size(), refuseAt);
                EXPECT_EQ(full.out.compare(0, flaky.taken.size(), flaky.taken), 0)
                    << args[0] << " on " << cores << " cores, refused at " << refuseAt
                    << ": what went out is not the start of the output";
            }
        }
    }
}

}  // namespace
