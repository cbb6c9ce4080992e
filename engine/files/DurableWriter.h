#pragma once

#include <atomic>
#include <chrono>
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
// already being written is finished first.
//
// A failed write is counted and its text stays due: the writer tries it again after a short
// delay that grows with each failure of that path (a newer text for the path takes its place,
// and waits out the same delay), until a write of the path lands. The log says
// `Can't save "NAME": REASON` when a path starts failing and each time the reason changes, not
// on every attempt, and says so again when the path is saved after all. Destroying the writer
// tries once more everything not yet on the disk, then ends.
//
// The writer copies what it is handed into buffers it keeps and passes between the two threads,
// so once it has held its longest texts a hand-over and a write allocate nothing.
class DurableWriter {
public:
    using Clock = std::chrono::steady_clock;

    // What is not on the disk: a path whose newest text could not be written, and why.
    struct Unsaved {
        std::string Name;
        std::string Path;
        std::string Reason;
    };

    explicit DurableWriter(Runtime& runtime);
    ~DurableWriter();
    DurableWriter(const DurableWriter&) = delete;
    DurableWriter& operator=(const DurableWriter&) = delete;

    // Frame thread. Copies the bytes and returns at once; `name` is what a failure names. The
    // writer's thread starts with the first call. Throws std::system_error when it can't start.
    void Replace(std::string_view path, std::string_view bytes, std::string_view name);

    // Blocks until every text handed over before the call has been written, or has failed once
    // more: texts waiting out a retry delay are tried at once. Answers whether the newest text of
    // every path is on the disk (see UnsavedTexts). Any thread but the writer's own.
    bool WaitUntilDurable();

    // The paths whose newest text is not on the disk because its last write failed, oldest
    // failure first; empty while every failed path has been written since (any thread).
    std::vector<Unsaved> UnsavedTexts() const;

    // The wait before the first retry of a failing path, doubled after each further failure up
    // to `longest`. The defaults are 200 ms and 5 s.
    void SetRetryDelays(Clock::duration first, Clock::duration longest);

    // Writes that have reached the disk, and writes that have failed, so far (any thread).
    std::size_t Written() const { return _written.load(); }
    std::size_t Failures() const { return _failures.load(); }

private:
    struct Request {
        std::string Path;
        std::string Bytes;
        std::string Name;
        std::size_t TriedInRound = 0;  // the flush round in which its last attempt ended (see _round)
    };
    // A path whose newest text is not on the disk.
    struct Failing {
        Unsaved What;
        std::size_t Attempts = 0;
        Clock::time_point RetryAt;
    };

    void Run();
    // The first waiting request that may be tried now, or _waiting.end(); `wakeAt` becomes the
    // earliest moment one that must wait becomes due.
    std::vector<Request>::iterator NextDue(Clock::time_point now, Clock::time_point& wakeAt);
    std::vector<Failing>::iterator FailingOf(std::string_view path);
    void Succeeded(const Request& request);
    void Failed(const Request& request, std::string reason);

    mutable std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _idle;
    std::vector<Request> _waiting;  // at most one per path, oldest first
    std::vector<Request> _spare;    // written requests, their buffers kept for the next ones
    std::vector<Failing> _failing;  // at most one per path, oldest failure first
    std::string _scratch;           // the writer thread's, for the names a replace needs
    std::size_t _requests = 0;      // requests made so far, in either list or being written
    // Raised by each wait and by destruction: a waiting request not tried in the current round
    // is tried without waiting out its delay.
    std::size_t _round = 0;
    Clock::duration _firstDelay = std::chrono::milliseconds(200);
    Clock::duration _longestDelay = std::chrono::seconds(5);
    bool _writing = false;
    bool _stopping = false;
    std::atomic<std::size_t> _written{0};
    std::atomic<std::size_t> _failures{0};
    std::thread _thread;
};

}  // namespace Engine
