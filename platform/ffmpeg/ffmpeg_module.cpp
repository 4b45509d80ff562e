// The entry points of the FFmpeg video module, loaded at run time by the video back-end of
// platform/ffmpeg_loader when the first video plays, so that starting the game does not wait for
// FFmpeg's libraries to load.
#include "platform/ffmpeg_loader/ffmpeg_module.h"

#include "platform/ffmpeg/ffmpeg_video.h"

extern "C" engine::VideoBackend* tk_ffmpeg_video_backend() {
    static engine::video::FfmpegVideoBackend backend;
    return &backend;
}
