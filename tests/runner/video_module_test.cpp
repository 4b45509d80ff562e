// The desktop's video back-end and when it loads FFmpeg's module: a window's back-end loads it
// only once told to start (after the first frame), so a player asking before that is told to
// wait; a headless one that waits when asked starts and waits for it then. Either way the
// module, once there, makes decoders.
#include <gtest/gtest.h>

#include "platform/ffmpeg_loader/lazy_video_backend.h"

namespace {

TEST(VideoModule, LoadsWhenStartedOrWhenAPlayerThatWaitsAsks) {
    const struct {
        const char* name;
        bool waitWhenAsked;
        bool startNow;
        bool readyBeforeStart;  // what the first ask answers before start() is called
    } cases[] = {
        {"window, started after the first frame", false, false, false},
        {"headless, started when asked", true, false, true},
        {"headless, started at once", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform_video::LazyVideoBackend video(c.waitWhenAsked, c.startNow);
        EXPECT_EQ(video.ready(), c.readyBeforeStart);
        video.start();
        video.start();  // a second call changes nothing
        EXPECT_TRUE(video.loaded());
        EXPECT_TRUE(video.ready());
        EXPECT_NE(video.makeDecoder(), nullptr);
    }
}

}  // namespace
