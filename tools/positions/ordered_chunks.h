// Output made in pieces on several threads and written strictly in order: chunk 0, 1, 2, ...
// Each worker takes the next chunk not yet taken and makes it into a buffer of its own; the
// calling thread writes the buffers in turn. There are two buffers per worker, so a worker
// waits only when it would get that far ahead of the writing: memory is
// 2 x workers x capacity, whatever the length of the output.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the output goes. Returns false once writing has failed; nothing more is made then.
struct ChunkSink {
    bool (*put)(void* sink, const char* data, std::size_t size);
    void* sink;
};

struct ChunkJob {
    int64_t chunks = 0;
    std::size_t capacity = 0;  // the room each chunk gets
    // Makes chunk k at out (capacity bytes of room) and returns its size; a size above
    // capacity says it did not fit, and the chunk is then handed to direct in its turn.
    std::size_t (*make)(const void* context, int64_t chunk, char* out, std::size_t capacity) = nullptr;
    // Writes chunk k straight to the sink, row by row; false when writing failed. May be null
    // for jobs whose chunks always fit.
    bool (*direct)(const void* context, int64_t chunk, const ChunkSink& sink) = nullptr;
    const void* context = nullptr;
};

// Runs the job on up to `threads` workers (1: all of it on the calling thread, in turn).
// Returns false when the sink failed; every worker has ended either way.
bool RunOrderedChunks(const ChunkJob& job, int threads, const ChunkSink& sink);

// The bytes of buffers RunOrderedChunks holds for a job with that capacity and threads.
std::size_t OrderedChunksMemory(std::size_t capacity, int threads);
