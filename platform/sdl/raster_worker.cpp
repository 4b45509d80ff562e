/*
 * Makes pictures into SDL surfaces, either on the calling thread or from a queue served by one
 * worker thread. A job leaves the queue, passes through rasterise, and its result waits in a
 * finished list until the owner collects it. One mutex guards the queue, the finished list and the
 * busy and stopping flags; the worker lets go of it while a picture is being made, so callers can
 * submit and collect meanwhile. A failed load still yields a result, with a null surface and an
 * error text.
 */
#include "platform/sdl/raster_worker.h"

#include <SDL_image.h>

#include <algorithm>
#include <utility>

namespace frontend {
namespace {

// The top-left part of `surface` (which it frees), or `surface` itself when that cannot be made.
SDL_Surface* cropped(SDL_Surface* surface, int width, int height) {
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
    if (out == nullptr) return surface;
    // Without this the blit would blend into the empty target and scale the colours by their alpha
    // instead of copying the pixels as they are.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface, nullptr, out, nullptr);
    SDL_FreeSurface(surface);
    return out;
}

void mirrorSurface(SDL_Surface* surface, int mirror) {
    // Rows are reversed as Uint32 values, so other pixel sizes are left unmirrored.
    if (mirror == 0 || surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    if ((mirror & 1) != 0) {
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(pixels + y * surface->pitch);
            std::reverse(row, row + surface->w);
        }
    }
    if ((mirror & 2) != 0) {
        // Stops at half the height, or the rows would be swapped back. With 5 rows, 0 and 4 then 1
        // and 3 change places, and row 2 stays.
        for (int y = 0; y < surface->h / 2; ++y) {
            std::swap_ranges(pixels + y * surface->pitch, pixels + (y + 1) * surface->pitch,
                             pixels + (surface->h - 1 - y) * surface->pitch);
        }
    }
    SDL_UnlockSurface(surface);
}

void findOpaqueBand(SDL_Surface* surface, RasterResult& result) {
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) return;
    if (SDL_LockSurface(surface) != 0) return;
    const Uint32 amask = surface->format->Amask;
    int runStart = 0;
    // The extra step at y == h counts as not opaque, which closes a run reaching the last row.
    // With 5 rows of which 1 to 3 are opaque, the run closes at y = 4 and gives the band 1 to 4,
    // bottom excluded. Of equal runs the first is kept.
    for (int y = 0; y <= surface->h; ++y) {
        bool opaque = y < surface->h;
        if (opaque) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w && opaque; ++x) opaque = (row[x] & amask) == amask;
        }
        if (!opaque) {
            if (y - runStart > result.opaqueBottom - result.opaqueTop) {
                result.opaqueTop = runStart;
                result.opaqueBottom = y;
            }
            runStart = y + 1;
        }
    }
    SDL_UnlockSurface(surface);
}

}  // namespace

RasterResult rasterise(const RasterJob& job) {
    RasterResult result;
    result.id = job.id;
    SDL_Surface* surface = nullptr;
    if (job.svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(job.path.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, job.width, job.height);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(job.path.c_str());
    }
    if (surface == nullptr) {
        result.error = IMG_GetError();
        return result;
    }
    if (job.svg && (surface->w > job.width || surface->h > job.height)) {
        // The rasteriser rounds its scaled size up, which can add a nearly empty column or row.
        surface =
            cropped(surface, std::min(surface->w, job.width), std::min(surface->h, job.height));
    }
    // In the renderer's own pixel format: the software renderer blends other formats pixel by
    // pixel through a slow general path.
    if (job.format != 0 && surface->format->format != job.format) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, job.format, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    // Mirroring follows the conversion because it needs four-byte pixels, and precedes the scan
    // because a vertical flip moves the opaque band.
    mirrorSurface(surface, job.mirror);
    findOpaqueBand(surface, result);
    result.surface = surface;
    return result;
}

RasterWorker::RasterWorker() : thread_([this] { run(); }) {}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
    // Results nobody took still own their surfaces; after the join no other thread touches the
    // list.
    for (RasterResult& r : done_) SDL_FreeSurface(r.surface);
}

void RasterWorker::submit(RasterJob job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RasterWorker::take(std::vector<RasterResult>& out) {
    std::lock_guard lock(mutex_);
    for (RasterResult& r : done_) out.push_back(std::move(r));
    done_.clear();
}

void RasterWorker::reserveResults(std::size_t count) {
    std::lock_guard lock(mutex_);
    done_.reserve(count);
}

void RasterWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    // The queue alone is not enough: the job being worked on has already left it, and only busy_
    // stands for it.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::size_t RasterWorker::outstanding() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (busy_ ? 1u : 0u) + done_.size();
}

void RasterWorker::run() {
    work();
    // SDL keeps per-thread state (its error text) that only its own threads free by themselves.
    SDL_TLSCleanup();
}

void RasterWorker::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        RasterJob job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked for the slow part, so submit and take never wait for a picture to be made.
        lock.unlock();
        RasterResult result = rasterise(job);
        lock.lock();
        busy_ = false;
        if (stopping_) {
            SDL_FreeSurface(result.surface);
            return;
        }
        done_.push_back(std::move(result));
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace frontend
