#pragma once
// Decodes a video file frame by frame. The engine itself holds no decoder: a front-end installs
// a factory (the FFmpeg one in tk_video_ffmpeg); without one every video ends at once.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/video/video_frame.h"

namespace engine {

class VideoDecoder {
  public:
    virtual ~VideoDecoder() = default;

    // False, with `error` saying why, when the file is missing or holds no playable video.
    virtual bool open(const std::string& source, std::string& error) = 0;
    // The next frame in presentation order; false at the end of the stream. A broken packet
    // also ends the stream, with `error` set.
    virtual bool next(VideoFrame& frame, std::string& error) = 0;
    // Length in seconds as the file states it; 0 when unknown.
    virtual double duration() const = 0;
    // Seconds one frame stays on screen.
    virtual double frameDuration() const = 0;
};

using VideoDecoderFactory = std::function<std::unique_ptr<VideoDecoder>()>;

// Process-wide: one decoder kind serves every engine. An empty factory uninstalls.
void setVideoDecoderFactory(VideoDecoderFactory factory);
bool hasVideoDecoder();
// Null when no factory is installed.
std::unique_ptr<VideoDecoder> makeVideoDecoder();

}  // namespace engine
