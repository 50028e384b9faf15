// Chunks made on several threads come out in order, whatever the threads, and a failed write
// stops the making.
#include "tools/positions/ordered_chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Chunk k is "<k>:" and k % 7 letters; every fifth chunk says it does not fit and is written
// by direct as "[k]".
struct Numbered {
    std::atomic<int> made{0};
    bool overflowing = true;
};

std::size_t MakeNumbered(const void* context, int64_t chunk, char* out, std::size_t capacity) {
    auto& job = *static_cast<Numbered*>(const_cast<void*>(context));
    ++job.made;
    if (job.overflowing && chunk % 5 == 4) return capacity + 1;
    int n = std::snprintf(out, capacity, "%lld:", static_cast<long long>(chunk));
    for (int64_t k = 0; k < chunk % 7; ++k) out[n++] = static_cast<char>('a' + k);
    return static_cast<std::size_t>(n);
}

struct Collected {
    std::string text;
    int puts = 0;
    int failAt = -1;  // the put that fails
};

bool Collect(void* sink, const char* data, std::size_t size) {
    Collected& c = *static_cast<Collected*>(sink);
    if (c.puts++ == c.failAt) return false;
    c.text.append(data, size);
    return true;
}

bool DirectNumbered(const void*, int64_t chunk, const ChunkSink& sink) {
    const std::string text = "[" + std::to_string(chunk) + "]";
    return sink.put(sink.sink, text.data(), text.size());
}

std::string Expected(int64_t chunks, bool overflowing = true) {
    std::string text;
    for (int64_t k = 0; k < chunks; ++k) {
        if (overflowing && k % 5 == 4) {
            text += "[" + std::to_string(k) + "]";
            continue;
        }
        text += std::to_string(k) + ":";
        for (int64_t j = 0; j < k % 7; ++j) text += static_cast<char>('a' + j);
    }
    return text;
}

ChunkJob JobOf(Numbered& numbered, int64_t chunks) {
    ChunkJob job;
    job.chunks = chunks;
    job.capacity = 64;
    job.make = MakeNumbered;
    job.direct = DirectNumbered;
    job.context = &numbered;
    return job;
}

TEST(OrderedChunks, ComeOutInOrderOnAnyNumberOfThreads) {
    for (int64_t chunks : {0, 1, 2, 5, 97, 2000}) {
        for (int threads : {1, 2, 3, 8, 33}) {
            Numbered numbered;
            Collected out;
            EXPECT_TRUE(RunOrderedChunks(JobOf(numbered, chunks), threads, ChunkSink{Collect, &out}));
            EXPECT_EQ(out.text, Expected(chunks)) << chunks << " chunks, " << threads << " threads";
            EXPECT_EQ(numbered.made.load(), chunks) << "each chunk made once";
        }
    }
}

TEST(OrderedChunks, AFailedWriteStopsTheMakingSoon) {
    for (int threads : {1, 4, 16}) {
        Numbered numbered;
        numbered.overflowing = false;
        Collected out;
        out.failAt = 10;
        EXPECT_FALSE(RunOrderedChunks(JobOf(numbered, 100000), threads, ChunkSink{Collect, &out}));
        EXPECT_EQ(out.text, Expected(10, false)) << threads;
        EXPECT_EQ(out.puts, 11) << "nothing is written after the failure";
        // At most the chunks that were in the buffers, or being made, when it failed.
        EXPECT_LE(numbered.made.load(), 11 + 3 * threads) << threads;
    }
}

TEST(OrderedChunks, AFailedDirectWriteStopsToo) {
    Numbered numbered;
    Collected out;
    out.failAt = 4;  // chunk 4 is written by direct
    EXPECT_FALSE(RunOrderedChunks(JobOf(numbered, 1000), 4, ChunkSink{Collect, &out}));
    EXPECT_EQ(out.text, Expected(4));
}

}  // namespace
