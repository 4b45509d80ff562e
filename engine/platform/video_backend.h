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
};

class NullVideoBackend final : public VideoBackend {
  public:
    std::unique_ptr<VideoDecoder> makeDecoder() override { return nullptr; }
};

}  // namespace engine
