#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SpriteCache.h"

namespace Engine {

// Rows [Top, Bottom) of a surface, every pixel of them fully opaque; none when equal.
struct OpaqueRows {
    int Top = 0;
    int Bottom = 0;
    // Whether these are all `height` rows: every pixel covers.
    bool Whole(int height) const { return Top == 0 && Bottom == height; }
};

// The longest run of rows of `surface` in which every pixel is fully opaque: a panel or a
// button with rounded corners is opaque but for a few rows at its top and bottom.
OpaqueRows OpaqueRowsOf(SDL_Surface* surface);

// How many cores this process may run on (its CPU affinity where the system tells), at least 1.
int UsableCores();

// SVG sprites rasterised at the sizes they are drawn at: asked for ahead on worker threads, or
// made at once on the asking thread, through the sprite cache either way. Only surfaces are
// made here; textures belong to the renderer's thread.
class SvgRasteriser {
public:
    // An SVG file's bytes and the size in pixels it declares.
    struct Source {
        std::shared_ptr<const std::string> Bytes;
        std::uint64_t Hash = 0;
        int Width = 0;
        int Height = 0;
    };
    // A raster made: the surface is the taker's (null when it could not be made), its opaque
    // rows found where it was made.
    struct Raster {
        SDL_Surface* Surface = nullptr;
        OpaqueRows Rows;
    };
    class Job;

    // `workers` threads (at least one), each below the priority of the thread making this, so a
    // frame is not slowed by rasters it does not wait for; rasters are kept in `cacheFolder`
    // (empty: nowhere).
    SvgRasteriser(std::string cacheFolder, int workers);
    // Drops what no worker has begun; waits for the rasters begun and for the cache writes.
    ~SvgRasteriser();
    SvgRasteriser(const SvgRasteriser&) = delete;
    SvgRasteriser& operator=(const SvgRasteriser&) = delete;

    // Begins `source` at `width` x `height` on a worker (an `urgent` one before the others);
    // `tag` comes back with it from TakeFinished. The job stays valid until it is taken.
    Job* Queue(const Source& source, int width, int height, std::size_t tag, bool urgent);
    // Moves `job` ahead of the jobs that are not urgent.
    void Hurry(Job* job);
    // The raster of `job`: made on this thread when no worker has begun it, else waited for.
    Raster Take(Job* job);
    // A raster some worker has finished, without waiting: false when there is none.
    bool TakeFinished(Raster& raster, std::size_t& tag);
    // Waits while a worker makes `job` and no other raster is finished: true when `job` is done
    // or no worker has begun it (Take then has it at once), false when another is there to take.
    bool DoneOrAnother(Job* job);
    // The raster made now on this thread (read from the cache, or rasterised and then written
    // to it by a worker once no raster is waiting).
    Raster Make(const Source& source, int width, int height);

    // How many rasters were rasterised rather than read from the cache.
    int Rasterisations() const { return _rasterisations.load(); }
    // What the cache entries are marked with: SDL_image's version.
    static std::uint32_t RasteriserVersion();

private:
    Raster Run(const Source& source, int width, int height);
    SDL_Surface* Rasterise(const Source& source, int width, int height);
    void Work();

    SpriteCache _cache;
    std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _done;
    std::vector<std::unique_ptr<Job>> _jobs;
    std::size_t _taken = 0;
    // Jobs before this one have all been begun.
    std::size_t _next = 0;
    // Copies of rasters made, waiting for a worker to write them to the cache.
    struct Write {
        SDL_Surface* Pixels;
        std::uint64_t Hash;
    };
    std::vector<Write> _writes;
    bool _stopping = false;
    std::atomic<int> _rasterisations = 0;
    std::vector<std::thread> _workers;
};

}  // namespace Engine
