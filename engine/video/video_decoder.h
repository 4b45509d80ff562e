#pragma once
// Decodes a video file frame by frame. Decoders come from the engine's video back-end
// (engine/platform/video_backend.h).
#include <filesystem>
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

}  // namespace engine
