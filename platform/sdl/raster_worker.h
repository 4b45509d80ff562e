#pragma once
// Turns picture files into surfaces ready to become textures, on a thread of its own: SVG files
// rasterised at a given size, PNG files decoded, each converted to the renderer's pixel format,
// mirrored as asked and measured for its band of opaque rows. Only the upload to the renderer is
// left to the drawing thread. Jobs are done in the order they were given.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace frontend {

struct RasterJob {
    std::uint64_t id = 0;  // the caller's
    std::filesystem::path path;
    int width = 0;  // SVG only: the raster size
    int height = 0;
    bool svg = false;
    int mirror = 0;     // bit 1: left to right, bit 2: top to bottom
    Uint32 format = 0;  // the renderer's pixel format; 0 keeps the file's
};

struct RasterResult {
    std::uint64_t id = 0;
    SDL_Surface* surface = nullptr;  // owned by the taker; nullptr on failure
    std::string error;
    int opaqueTop = 0;  // the longest band of rows whose pixels are all opaque
    int opaqueBottom = 0;
};

// The work itself, on the calling thread.
RasterResult rasterise(const RasterJob& job);

class RasterWorker {
  public:
    RasterWorker();
    ~RasterWorker();  // finishes the job in hand, drops the rest
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    void submit(RasterJob job);
    // Moves the finished results into `out` (appended).
    void take(std::vector<RasterResult>& out);
    // Room for `count` finished results not yet taken: a scene's pictures, asked for together,
    // then finish without growing the list on the worker's thread.
    void reserveResults(std::size_t count);
    // Blocks until every submitted job has finished.
    void waitIdle();
    // Jobs submitted and not yet taken.
    std::size_t outstanding() const;

  private:
    void run();
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<RasterJob> jobs_;
    std::vector<RasterResult> done_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: started once the rest is ready
};

}  // namespace frontend
