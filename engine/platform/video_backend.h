#pragma once
// What decodes videos for an engine: one decoder per VideoPlayer that prepares a file. The
// desktop back-end is FFmpeg (platform/ffmpeg); the null back-end makes none, so every video
// ends at once with one log line.
#include <memory>

#include "engine/video/video_decoder.h"

namespace engine {

class VideoBackend {
  public:
    virtual ~VideoBackend() = default;

    // A fresh decoder, or nullptr when this back-end decodes nothing.
    virtual std::unique_ptr<VideoDecoder> makeDecoder() = 0;
    // False while the back-end is still being made ready (loaded in the background): a player
    // asked to play or prepare waits for it, frame by frame, instead of holding up a frame.
    virtual bool ready() { return true; }
};

class NullVideoBackend final : public VideoBackend {
  public:
    std::unique_ptr<VideoDecoder> makeDecoder() override { return nullptr; }
};

}  // namespace engine
