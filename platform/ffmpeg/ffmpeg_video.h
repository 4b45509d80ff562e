#pragma once
// The FFmpeg video decoder (libavformat, libavcodec, libswscale), in its own library
// (tk_platform_ffmpeg) so the engine itself links no codec.
#include <memory>

#include "engine/platform/video_backend.h"
#include "engine/video/video_decoder.h"

namespace engine::video {

std::unique_ptr<VideoDecoder> makeFfmpegDecoder();

// The video back-end of an engine whose players decode with FFmpeg.
class FfmpegVideoBackend final : public VideoBackend {
  public:
    FfmpegVideoBackend();
    std::unique_ptr<VideoDecoder> makeDecoder() override;
};

}  // namespace engine::video
