#pragma once
// The contract of the FFmpeg video module (platform/ffmpeg): what it exports: its video back-end,
// alive until the process ends.
#include "engine/platform/video_backend.h"

#define TK_FFMPEG_MODULE_FILE "libtk_ffmpeg_video.so"
#define TK_FFMPEG_MODULE_ENTRY "tk_ffmpeg_video_backend"

extern "C" engine::VideoBackend* tk_ffmpeg_video_backend();
using TkFfmpegVideoBackendEntry = engine::VideoBackend* (*)();
