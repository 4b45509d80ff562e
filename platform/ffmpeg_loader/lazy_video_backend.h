#pragma once
// The desktop's video back-end: FFmpeg, as a module (libtk_ffmpeg_video.so, beside the game
// binary) loaded on a thread of its own from the moment this back-end is made (or is told to
// start), so that neither
// the start of the game nor its first frames wait for FFmpeg's codec libraries (most of what the
// dynamic linker would otherwise load at start-up). Until the module is there the back-end is not
// ready and players wait for it. When it cannot be loaded, one error line says why and every
// video ends at once.
#include <atomic>
#include <memory>
#include <thread>

#include "engine/platform/video_backend.h"

namespace platform_video {

class LazyVideoBackend final : public engine::VideoBackend {
  public:
    // `waitWhenAsked`: the first player that asks waits for the module, so that a run plays the
    // same way every time (headless runs, whose traces a seed repeats); otherwise (a window)
    // players wait frame by frame and no frame is held up. `startNow`: the module starts loading
    // at once; otherwise when start() is called (a window calls it after its first frame, so
    // that the first picture does not share the dynamic linker with FFmpeg's libraries).
    explicit LazyVideoBackend(bool waitWhenAsked, bool startNow = true);
    ~LazyVideoBackend() override;
    LazyVideoBackend(const LazyVideoBackend&) = delete;
    LazyVideoBackend& operator=(const LazyVideoBackend&) = delete;

    bool ready() override;
    // Waits for the module when it is not there yet.
    std::unique_ptr<engine::VideoDecoder> makeDecoder() override;

    // Starts loading the module on a thread of its own; again does nothing. A player that waits
    // when it asks starts it too.
    void start();
    bool loaded();

  private:
    void load();
    void wait();

    engine::VideoBackend* module_ = nullptr;  // written by the loader before done_
    std::atomic<bool> done_{false};
    bool waitWhenAsked_;
    bool started_ = false;  // game thread only
    std::thread loader_;
};

}  // namespace platform_video
