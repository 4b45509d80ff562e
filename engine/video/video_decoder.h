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
    // Frames decoded from now on come smoothly scaled to width x height, the size they are drawn
    // at, so drawing them is a plain copy; 0 x 0 asks for the video's own size. A decoder that
    // cannot scale keeps the video's size. Either way a frame's sourceWidth and sourceHeight say
    // the video's own size.
    virtual void setOutputSize(int width, int height) {
        (void)width;
        (void)height;
    }
};

}  // namespace engine
