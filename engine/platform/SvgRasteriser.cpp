/*
 * Turns SVG bytes into surfaces of an asked size, on worker threads or on the calling thread; both
 * ways end in Run, which tries the disk cache before it rasterises. A job goes from Queued to
 * Running to Done to Taken, and each step is made under _mutex, which is let go while pixels are
 * made or files are written. _work wakes the workers, _done wakes whoever waits for a raster. A
 * surface handed out is the taker's to free; the destructor frees those nobody took.
 */
#include "engine/platform/SvgRasteriser.h"

#include <SDL_image.h>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace Engine {

// Held by unique_ptr in _jobs, so a Job pointer stays good while that list grows. From, Width and
// Height are fixed before the job is listed, so they are read without the lock.
class SvgRasteriser::Job {
public:
    // Whoever moves a job from Queued to Running under the lock is the one to make it, so none is
    // made twice.
    enum class State { Queued, Running, Done, Taken };
    Source From;
    int Width = 0;
    int Height = 0;
    std::size_t Tag = 0;
    bool Urgent = false;
    State Now = State::Queued;
    Raster Made;
};

OpaqueRows OpaqueRowsOf(SDL_Surface* surface) {
    // A colour key can hide pixels whatever their alpha, so no row is claimed.
    if (SDL_HasColorKey(surface)) return {};
    // Without alpha or a palette no pixel can be see-through. Palette colours may carry alpha, so
    // those surfaces are converted and scanned.
    if (surface->format->Amask == 0 && surface->format->palette == nullptr) return {0, surface->h};
    SDL_Surface* pixels = surface->format->format == SDL_PIXELFORMAT_RGBA32
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (pixels == nullptr) return {};
    OpaqueRows longest;
    // The first row after the last see-through one. With 10 rows, of which 0, 1 and 9 are
    // see-through, the result is {2, 9}; of two equally long runs the upper one is kept.
    int runStart = 0;
    SDL_LockSurface(pixels);
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row = static_cast<const Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
        bool opaque = true;
        // RGBA32 is in byte order, so byte 3 is alpha on any machine.
        for (int x = 0; x < pixels->w && opaque; ++x) opaque = row[x * 4 + 3] == 255;
        if (!opaque) {
            runStart = y + 1;
        } else if (y + 1 - runStart > longest.Bottom - longest.Top) {
            longest = {runStart, y + 1};
        }
    }
    SDL_UnlockSurface(pixels);
    if (pixels != surface) SDL_FreeSurface(pixels);
    return longest;
}

int UsableCores() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the cores this process is allowed, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
    // hardware_concurrency may return 0 when it cannot tell.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// Rasters are worked on while frames are drawn: where the two share a core, the frame goes
// first, and a raster the frame waits for has the core to itself anyway.
void YieldToTheFrames() {
#ifdef __linux__
    // On Linux the nice value is the calling thread's own.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    // -1 is a valid nice value, so only errno tells a failure apart. A nice of 0 becomes 10, one
    // of 15 stops at 19.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(19, nice + 10));
#endif
}

}  // namespace

SvgRasteriser::SvgRasteriser(std::string cacheFolder, int workers)
    : _cache(std::move(cacheFolder), RasteriserVersion()) {
    // Started in the body, once every member a worker uses has been constructed.
    for (int i = 0; i < std::max(1, workers); ++i) _workers.emplace_back([this] { Work(); });
}

SvgRasteriser::~SvgRasteriser() {
    {
        // Set under the lock, so no worker can miss both the flag and the wake-up between its
        // check and its wait.
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _work.notify_all();
    for (std::thread& worker : _workers) worker.join();
    // The workers have been joined, so the list is read without the lock.
    for (const auto& job : _jobs) {
        if (job->Made.Surface != nullptr) SDL_FreeSurface(job->Made.Surface);
    }
    for (const Write& write : _writes) SDL_FreeSurface(write.Pixels);
}

std::uint32_t SvgRasteriser::RasteriserVersion() {
    // The library loaded at run time, not the headers built against: replacing it makes old cache
    // entries foreign. Major 1, minor 2, patch 3 gives 0x010203.
    const SDL_version* version = IMG_Linked_Version();
    return (static_cast<std::uint32_t>(version->major) << 16) | (static_cast<std::uint32_t>(version->minor) << 8) |
           version->patch;
}

SvgRasteriser::Job* SvgRasteriser::Queue(const Source& source, int width, int height, std::size_t tag, bool urgent) {
    auto job = std::make_unique<Job>();
    job->Urgent = urgent;
    job->From = source;
    job->Width = width;
    job->Height = height;
    job->Tag = tag;
    Job* queued = job.get();
    {
        const std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _work.notify_one();
    return queued;
}

// Matters only while the job is still queued. Urgent jobs run in the order they were queued, not
// the order they were hurried. The job must not have been taken.
void SvgRasteriser::Hurry(Job* job) {
    const std::lock_guard lock(_mutex);
    job->Urgent = true;
}

// Call once per job: the pointer may be freed by the time this returns.
SvgRasteriser::Raster SvgRasteriser::Take(Job* job) {
    std::unique_lock lock(_mutex);
    if (job->Now == Job::State::Queued) {
        // Wanted now: made here rather than waiting for a worker to reach it.
        job->Now = Job::State::Running;
        // Run locks _mutex itself, and the workers go on meanwhile. The job cannot go away, as the
        // list is cleared only when all its jobs are taken.
        lock.unlock();
        const Raster made = Run(job->From, job->Width, job->Height);
        lock.lock();
        job->Made = made;
        job->Now = Job::State::Done;
    }
    _done.wait(lock, [job] { return job->Now == Job::State::Done; });
    // Emptied, so the destructor does not free a surface the taker now owns.
    const Raster raster = std::exchange(job->Made, {});
    job->Now = Job::State::Taken;
    // Jobs are freed together: with three listed, the third Take clears them. _next must go back
    // to 0 too, or workers would skip the jobs queued next.
    if (++_taken == _jobs.size()) {
        _jobs.clear();
        _taken = 0;
        _next = 0;
    }
    return raster;
}

bool SvgRasteriser::TakeFinished(Raster& raster, std::size_t& tag) {
    Job* finished = nullptr;
    {
        const std::lock_guard lock(_mutex);
        for (const auto& job : _jobs) {
            if (job->Now == Job::State::Done) {
                finished = job.get();
                break;
            }
        }
    }
    if (finished == nullptr) return false;
    // Read before Take, which may free the job.
    tag = finished->Tag;
    raster = Take(finished);
    return true;
}

bool SvgRasteriser::DoneOrAnother(Job* job) {
    std::unique_lock lock(_mutex);
    const auto another = [this, job] {
        return std::any_of(_jobs.begin(), _jobs.end(), [job](const std::unique_ptr<Job>& other) {
            return other.get() != job && other->Now == Job::State::Done;
        });
    };
    // A job still queued passes at once, since nobody is making it and waiting could last long.
    _done.wait(lock, [&] { return job->Now != Job::State::Running || another(); });
    return job->Now != Job::State::Running;
}

SvgRasteriser::Raster SvgRasteriser::Make(const Source& source, int width, int height) {
    return Run(source, width, height);
}

// Call without holding _mutex, which is locked here to hand over a cache write.
SvgRasteriser::Raster SvgRasteriser::Run(const Source& source, int width, int height) {
    Raster raster;
    if (_cache.Enabled()) {
        SDL_Surface* cached = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (cached != nullptr) {
            SDL_LockSurface(cached);
            const bool read =
                _cache.Read(source.Hash, width, height, static_cast<std::uint8_t*>(cached->pixels), cached->pitch);
            SDL_UnlockSurface(cached);
            if (read) {
                raster.Surface = cached;
                raster.Rows = OpaqueRowsOf(cached);
                return raster;
            }
            // A failed read leaves the pixels undefined, so this surface is not reused.
            SDL_FreeSurface(cached);
        }
    }
    raster.Surface = Rasterise(source, width, height);
    ++_rasterisations;
    if (raster.Surface == nullptr) return raster;
    raster.Rows = OpaqueRowsOf(raster.Surface);
    // Cache entries hold RGBA bytes; a raster in another format is returned but not kept.
    if (!_cache.Enabled() || raster.Surface->format->format != SDL_PIXELFORMAT_RGBA32) return raster;
    // Written once no raster is waiting: a frame may be waiting for the next one.
    if (SDL_Surface* copy = SDL_DuplicateSurface(raster.Surface)) {
        {
            // The taker may change or free its raster at any time, so the worker gets a copy of
            // its own.
            const std::lock_guard lock(_mutex);
            _writes.push_back({copy, source.Hash});
        }
        _work.notify_one();
    }
    return raster;
}

// SVGs rasterise at one scale for both sides, so a sprite drawn at another aspect than its
// file's is rasterised to cover its size and stretched to it once here: drawn stretched, it
// would take the software renderer's scaling blit (over ten times slower) on every frame.
SDL_Surface* SvgRasteriser::Rasterise(const Source& source, int width, int height) {
    // The stream reads the bytes in place without copying them, so `source` must hold them until
    // it is closed.
    SDL_RWops* stream = SDL_RWFromConstMem(source.Bytes->data(), static_cast<int>(source.Bytes->size()));
    if (stream == nullptr) return nullptr;
    int coverWidth = width;
    int coverHeight = height;
    if (source.Width > 0 && source.Height > 0) {
        // The larger ratio covers both sides: a 100 x 50 file wanted at 60 x 60 scales by 1.2 to
        // 120 x 60, then is squeezed to 60 x 60.
        const double scale =
            std::max(static_cast<double>(width) / source.Width, static_cast<double>(height) / source.Height);
        coverWidth = std::max(width, static_cast<int>(std::ceil(source.Width * scale)));
        coverHeight = std::max(height, static_cast<int>(std::ceil(source.Height * scale)));
    }
    SDL_Surface* raster = IMG_LoadSizedSVG_RW(stream, coverWidth, coverHeight);
    SDL_RWclose(stream);
    if (raster == nullptr || (raster->w == width && raster->h == height)) return raster;
    // The stretch needs both surfaces in the same format.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, raster->format->format);
    if (exact != nullptr && SDL_SoftStretchLinear(raster, nullptr, exact, nullptr) != 0) {
        SDL_FreeSurface(exact);
        exact = nullptr;
    }
    SDL_FreeSurface(raster);
    return exact;
}

// Prefers rasters, then cache writes, then leaving, then sleeping. The lock is held at the top of
// each round.
void SvgRasteriser::Work() {
    YieldToTheFrames();
    std::unique_lock lock(_mutex);
    while (true) {
        while (_next < _jobs.size() && _jobs[_next]->Now != Job::State::Queued) ++_next;
        // Urgent jobs in the order asked; then the largest, which would otherwise be the last
        // one left when its first draw comes.
        Job* next = nullptr;
        Job* largest = nullptr;
        // With 10 x 10, 40 x 40 and an urgent 5 x 5 queued, the order is 5 x 5, 40 x 40, 10 x 10.
        for (std::size_t i = _next; i < _jobs.size() && next == nullptr; ++i) {
            Job* job = _jobs[i].get();
            if (job->Now != Job::State::Queued) continue;
            if (job->Urgent) {
                next = job;
            } else if (largest == nullptr || job->Width * job->Height > largest->Width * largest->Height) {
                largest = job;
            }
        }
        if (next == nullptr) next = largest;
        // When stopping, queued jobs are passed over but the writes below are still done.
        if (next != nullptr && !_stopping) {
            Job& job = *next;
            job.Now = Job::State::Running;
            lock.unlock();
            const Raster made = Run(job.From, job.Width, job.Height);
            lock.lock();
            job.Made = made;
            job.Now = Job::State::Done;
            // Wakes all, as each waiter may be after a different job.
            _done.notify_all();
        } else if (!_writes.empty()) {
            const Write write = _writes.back();
            // Taken off the list under the lock, so one worker alone writes and frees this copy.
            _writes.pop_back();
            lock.unlock();
            SDL_LockSurface(write.Pixels);
            _cache.Write(write.Hash, write.Pixels->w, write.Pixels->h,
                         static_cast<const std::uint8_t*>(write.Pixels->pixels), write.Pixels->pitch);
            SDL_UnlockSurface(write.Pixels);
            SDL_FreeSurface(write.Pixels);
            lock.lock();
        } else if (_stopping) {
            return;
        } else {
            // Needs no condition: the loop checks everything again after any wake-up.
            _work.wait(lock);
        }
    }
}

}  // namespace Engine
