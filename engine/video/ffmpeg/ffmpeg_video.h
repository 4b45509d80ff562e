#pragma once
// The FFmpeg video decoder (libavformat, libavcodec, libswscale), in its own library so the
// engine itself links no codec.
#include <memory>

#include "engine/video/video_decoder.h"

namespace engine::video {

std::unique_ptr<VideoDecoder> makeFfmpegDecoder();

// Makes every VideoPlayer decode with FFmpeg from now on.
void installFfmpegVideo();

}  // namespace engine::video
