#include "tools/positions/ordered_chunks.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

struct Slot {
    char* data = nullptr;
    std::size_t size = 0;
    int64_t ready = -1;  // the chunk it holds, made and not yet written; -1 for none
    std::condition_variable freed;  // the worker of the chunk that comes next here waits on it
};

struct Shared {
    const ChunkJob* job = nullptr;
    Slot* slots = nullptr;
    int64_t slotCount = 0;
    std::mutex lock;
    std::condition_variable madeNext;  // the chunk to be written next is made
    int64_t nextToMake = 0;
    int64_t nextToWrite = 0;
    bool stop = false;  // writing failed: no more chunks
};

// The thread that writes (and whatever reads the output, at the other end of a pipe) is what
// the whole run waits for: it must never wait for a core behind the workers. Workers run ten
// steps of niceness below it; on a machine with cores to spare that costs them nothing, and
// without it a busy machine now and then held the writing up for a second or more.
void YieldToTheWriter() {
    const id_t self = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, nice + 10 < 19 ? nice + 10 : 19);
}

// Takes chunks in order until none are left or writing has failed. Chunk k goes to slot
// k % slotCount, free once chunk k - slotCount is written.
void* Work(void* argument) {
    Shared& s = *static_cast<Shared*>(argument);
    YieldToTheWriter();
    std::unique_lock<std::mutex> held(s.lock);
    for (;;) {
        if (s.stop || s.nextToMake >= s.job->chunks) return nullptr;
        const int64_t chunk = s.nextToMake++;
        Slot& slot = s.slots[chunk % s.slotCount];
        // Each wakes only the thread that waits for it: with many workers, waking them all at
        // every chunk costs more than the work between.
        slot.freed.wait(held, [&] { return s.stop || chunk < s.nextToWrite + s.slotCount; });
        if (s.stop) return nullptr;
        held.unlock();
        const std::size_t size = s.job->make(s.job->context, chunk, slot.data, s.job->capacity);
        held.lock();
        slot.size = size;
        slot.ready = chunk;
        if (chunk == s.nextToWrite) s.madeNext.notify_one();
    }
}

bool WriteChunk(const ChunkJob& job, int64_t chunk, const char* data, std::size_t size, const ChunkSink& sink) {
    if (size > job.capacity) return job.direct != nullptr && job.direct(job.context, chunk, sink);
    return size == 0 || sink.put(sink.sink, data, size);
}

bool RunAlone(const ChunkJob& job, const ChunkSink& sink) {
    char* buffer = static_cast<char*>(std::malloc(job.capacity));
    if (buffer == nullptr) return false;
    bool written = true;
    for (int64_t chunk = 0; written && chunk < job.chunks; ++chunk) {
        written = WriteChunk(job, chunk, buffer, job.make(job.context, chunk, buffer, job.capacity), sink);
    }
    std::free(buffer);
    return written;
}

}  // namespace

std::size_t OrderedChunksMemory(std::size_t capacity, int threads) {
    return threads <= 1 ? capacity : 2 * static_cast<std::size_t>(threads) * capacity;
}

bool RunOrderedChunks(const ChunkJob& job, int threads, const ChunkSink& sink) {
    if (threads > job.chunks) threads = static_cast<int>(job.chunks);
    if (threads <= 1) return RunAlone(job, sink);

    Shared s;
    s.job = &job;
    s.slotCount = 2 * static_cast<int64_t>(threads);
    s.slots = new Slot[static_cast<std::size_t>(s.slotCount)];
    char* buffers = static_cast<char*>(std::malloc(OrderedChunksMemory(job.capacity, threads)));
    pthread_t* workers = new pthread_t[static_cast<std::size_t>(threads)];
    int started = 0;
    if (buffers != nullptr) {
        for (int64_t k = 0; k < s.slotCount; ++k) s.slots[k].data = buffers + k * job.capacity;
        // A worker the system refuses leaves the others to do its share.
        while (started < threads && pthread_create(&workers[started], nullptr, Work, &s) == 0) ++started;
    }
    bool written = started > 0;
    for (int64_t chunk = 0; written && chunk < job.chunks; ++chunk) {
        Slot& slot = s.slots[chunk % s.slotCount];
        std::unique_lock<std::mutex> held(s.lock);
        s.madeNext.wait(held, [&] { return slot.ready == chunk; });
        held.unlock();
        // The slot is this thread's until nextToWrite moves past it.
        written = WriteChunk(job, chunk, slot.data, slot.size, sink);
        held.lock();
        slot.ready = -1;
        s.nextToWrite = chunk + 1;
        if (written) {
            slot.freed.notify_all();
        } else {
            s.stop = true;
            for (int64_t k = 0; k < s.slotCount; ++k) s.slots[k].freed.notify_all();
        }
    }
    for (int k = 0; k < started; ++k) pthread_join(workers[k], nullptr);
    delete[] workers;
    delete[] s.slots;
    std::free(buffers);
    // Without a worker (no memory, no thread), everything is made here after all.
    if (started == 0) return RunAlone(job, sink);
    return written;
}
