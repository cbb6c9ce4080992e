#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine {

class Runtime;

// Replaces whole files on one thread of its own (a Runtime service), so a frame never waits for
// the disk. Each write is Files::ReplaceAtomically: temporary file, flush, rename, folder flush.
//
// Writes run in the order they were handed over. A newer text for a path whose previous one is
// still waiting takes its place (the newer text holds everything the older one did); a text
// already being written is finished first. A failed write is logged as
// `Can't save "NAME": REASON` and counted. Destroying the writer waits until everything handed
// over is on the disk.
//
// The writer copies what it is handed into buffers it keeps and passes between the two threads,
// so once it has held its longest texts a hand-over and a write allocate nothing.
class DurableWriter {
public:
    explicit DurableWriter(Runtime& runtime);
    ~DurableWriter();
    DurableWriter(const DurableWriter&) = delete;
    DurableWriter& operator=(const DurableWriter&) = delete;

    // Frame thread. Copies the bytes and returns at once; `name` is what a failure names. The
    // writer's thread starts with the first call. Throws std::system_error when it can't start.
    void Replace(std::string_view path, std::string_view bytes, std::string_view name);

    // Blocks until every text handed over before the call has been written or has failed.
    // Any thread but the writer's own.
    void WaitUntilDurable();

    // Writes that have reached the disk, and writes that have failed, so far (any thread).
    std::size_t Written() const { return _written.load(); }
    std::size_t Failures() const { return _failures.load(); }

private:
    struct Request {
        std::string Path;
        std::string Bytes;
        std::string Name;
    };

    void Run();

    std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _idle;
    std::vector<Request> _waiting;  // at most one per path, oldest first
    std::vector<Request> _spare;    // written requests, their buffers kept for the next ones
    std::string _scratch;           // the writer thread's, for the names a replace needs
    std::size_t _requests = 0;      // requests made so far, in either list or being written
    bool _writing = false;
    bool _stopping = false;
    std::atomic<std::size_t> _written{0};
    std::atomic<std::size_t> _failures{0};
    std::thread _thread;
};

}  // namespace Engine
