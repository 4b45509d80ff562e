/*
 * Plays short generated clips, and the build's splash video, through a VideoPlayer and checks
 * which pictures arrive, at what game time, and how playback ends. The fixture writes clips whose
 * colour encodes the frame number, so one pixel tells a test which source frame it was given. The
 * player's callbacks append to frames_ and count into finished_, while the tests move game time on
 * by stepping the engine. A test sets url before it calls play(), then reads both the recorded
 * frames and the player's own state.
 */
#include "engine/video/video_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/asset_files.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/raw_image.h"
#include "engine/video/decode_ahead.h"
#include "engine/video/video_decoder.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "tools/video_writer/video_writer.h"

namespace fs = std::filesystem;
using engine::Engine;
using engine::LogCapture;
using engine::VideoFrame;
using engine::VideoPlayer;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 24;
constexpr int kFrames = 12;  // half a second

// Frame i is a flat colour whose red channel tells which frame it is.
int redOf(int i) {
    // The 12 frames run from 20 to 20 + 11 * 18 = 218, which fits a byte; a clip of more than 14
    // frames would not, as index 14 gives 272. Neighbours are 18 apart, so the tolerance of 6 used
    // below absorbs small colour shifts from encoding and still cannot take one frame for the
    // next.
    return 20 + i * 18;
}

class VideoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tk-video-XXXXXX";
        // mkdtemp() writes the final name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        object_ = &engine_.createObject("Main Camera");
        player_ = &object_->addComponent<VideoPlayer>();
        // Otherwise playback could start by itself during the step() below, before a test has set
        // its url.
        player_->playOnAwake = false;
        player_->onFinished = [this](VideoPlayer&) {
            ++finished_;
            finishedAt_ = engine_.time().time;
        };
        // Stores a copy of the frame, so a test can still compare early pictures after the player
        // has moved on to later ones.
        player_->onFrame = [this](const VideoFrame& f) { frames_.push_back(f); };
        engine_.step();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the 12-frame test clip below dir_; a subfolder in the name must exist already. The
    // function returns a value, so it cannot use gtest's ASSERT macros: if the writer does not
    // open, it records a failure and still returns the path.
    fs::path writeVideo(const std::string& name) {
        const fs::path file = dir_ / name;
        std::string error;
        auto writer = videowriter::VideoWriter::open(file, {kWidth, kHeight, kFps, 2}, error);
        EXPECT_TRUE(writer) << error;
        if (!writer) return file;
        std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
        for (int i = 0; i < kFrames; ++i) {
            for (std::size_t p = 0; p < rgba.size(); p += 4) {
                rgba[p] = static_cast<std::uint8_t>(redOf(i));
                rgba[p + 1] = 90;
                rgba[p + 2] = 160;
                rgba[p + 3] = 255;
            }
            EXPECT_TRUE(writer->writeFrame(rgba.data(), kWidth * 4)) << writer->error();
        }
        EXPECT_TRUE(writer->finish()) << writer->error();
        return file;
    }

    // Steps until the player stops or `seconds` of game time pass.
    void run(double seconds) {
        // The loop looks at game time alone, so it goes on stepping after playback has ended. That
        // is what lets a test see that nothing fires a second time.
        const double end = engine_.time().time + seconds;
        while (engine_.time().time < end) engine_.step();
    }

    // Reads the centre pixel, away from the edges, with four bytes to a pixel. In a 64 x 48 frame
    // that is pixel 64 * 24 + 32 = 1568, at byte 6272. It uses the frame's own size, so it also
    // works for scaled frames.
    static int red(const VideoFrame& f) {
        return f.rgba[(f.width * (f.height / 2) + f.width / 2) * 4];
    }

    fs::path dir_;
    engine::video::FfmpegVideoBackend ffmpeg_;
    // Takes the address of ffmpeg_ and so must stay declared after it: members are built in order
    // and destroyed in reverse, which keeps the back-end alive for as long as the engine.
    Engine engine_{{}, engine::Platform{.video = &ffmpeg_}};
    engine::GameObject* object_ = nullptr;
    VideoPlayer* player_ = nullptr;
    int finished_ = 0;
    double finishedAt_ = -1;
    std::vector<VideoFrame> frames_;
};

TEST_F(VideoTest, UnplayableSourcesFinishAtOnceWithOneLogLine) {
    std::ofstream(dir_ / "garbage.mp4") << "this is not a video at all";
    std::ofstream(dir_ / "empty.mp4");
    const struct {
        std::string url;
        std::string logged;
    } cases[] = {
        {(dir_ / "missing.mp4").string(), "missing.mp4"},
        {(dir_ / "garbage.mp4").string(), "garbage.mp4"},
        {(dir_ / "empty.mp4").string(), "empty.mp4"},
        {"file://" + (dir_ / "missing.mp4").string(), "missing.mp4"},
        {"", "no url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        finished_ = 0;
        // A new capture for each case, so the count of one line is not disturbed by the case
        // before.
        LogCapture log;
        player_->url = c.url;
        player_->play();
        // No step has run since play(), so the failure has to be reported from inside play()
        // itself.
        EXPECT_EQ(finished_, 1);
        EXPECT_FALSE(player_->isPlaying());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos) << log.lines()[0].text;
        run(0.5);
        EXPECT_EQ(finished_, 1) << "finishes once, never again by itself";
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(player_->frame(), nullptr);
    }
}

TEST_F(VideoTest, WithoutADecoderEveryVideoEndsAtOnce) {
    // A clip that plays in the other tests, which rules out a bad file as the cause of the early
    // end.
    const fs::path file = writeVideo("clip.mp4");
    Engine headless;  // the null video back-end
    auto& player = headless.createObject("screen").addComponent<VideoPlayer>();
    player.playOnAwake = false;
    int finished = 0;
    player.onFinished = [&](VideoPlayer&) { ++finished; };
    LogCapture log;
    player.url = file.string();
    player.play();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(log.contains("no video decoder"));
}

TEST_F(VideoTest, FramesArriveInGameTimeAndFinishedFiresAfterTheDuration) {
    player_->url = writeVideo("clip.mp4").string();
    const double startedAt = engine_.time().time;
    player_->play();
    ASSERT_TRUE(player_->isPlaying());
    ASSERT_EQ(frames_.size(), 1u) << "the first frame shows as playback starts";
    EXPECT_EQ(frames_[0].width, kWidth);
    EXPECT_EQ(frames_[0].height, kHeight);
    EXPECT_EQ(frames_[0].rgba.size(), static_cast<std::size_t>(kWidth * kHeight * 4));

    run(2.0);
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(player_->isPlaying());
    const double length = static_cast<double>(kFrames) / kFps;
    EXPECT_NEAR(player_->length(), length, 1e-6);
    EXPECT_GE(finishedAt_ - startedAt, length);
    // The clip lasts 12 / 24 = 0.5 s. The end is noticed on a step, so it may come a little late,
    // but by less than two steps of 1/60 s: before about 0.533 s.
    EXPECT_LT(finishedAt_ - startedAt, length + 2.0 / 60.0);

    // At 60 frames a second every one of the 24 a second shows, in order, with its own picture.
    ASSERT_EQ(frames_.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames_[i].index, i);
        EXPECT_NEAR(frames_[i].time, static_cast<double>(i) / kFps, 1e-6);
        EXPECT_NEAR(red(frames_[i]), redOf(i), 6);
    }
    ASSERT_NE(player_->frame(), nullptr) << "the last picture stays after the end";
    EXPECT_EQ(player_->frame()->index, kFrames - 1);
}

TEST_F(VideoTest, SteadyPlaybackPassesAHandfulOfBuffersRound) {
    player_->url = writeVideo("clip.mp4").string();
    std::set<const std::uint8_t*> buffers;
    // Replaces the fixture's recorder and notes where the pixels live instead of copying them. The
    // set keeps a repeated address once, so its size is the number of distinct buffers seen over
    // the whole clip.
    player_->onFrame = [&](const VideoFrame& f) { buffers.insert(f.rgba.data()); };
    player_->play();
    run(1.0);
    EXPECT_EQ(finished_, 1);
    // The frame on screen, the one waiting and the worker's ring: no buffer beyond those.
    EXPECT_LE(buffers.size(), static_cast<std::size_t>(2 + engine::DecodeAhead::kDefaultDepth));
}

TEST_F(VideoTest, LongFrameStepsSkipPicturesNotTime) {
    player_->url = writeVideo("clip.mp4").string();
    player_->play();
    // Frames 1 to 4 all fall due within this one step, while frame 5, at 5/24 = 0.208 s, does not.
    // The four lead to a single onFrame call, which makes two with the first picture from play().
    engine_.step(0.2f);
    ASSERT_EQ(frames_.size(), 2u);
    // 0.2 s in: frame 4 (at 4/24 s) is the newest due one.
    EXPECT_EQ(frames_.back().index, 1);
    EXPECT_NEAR(frames_.back().time, 4.0 / kFps, 1e-6);
    EXPECT_NEAR(red(frames_.back()), redOf(4), 6);
}

TEST_F(VideoTest, PauseHoldsThePictureAndTheClock) {
    player_->url = writeVideo("clip.mp4").string();
    player_->play();
    run(0.1);
    player_->pause();
    const auto shown = frames_.size();
    const double at = player_->time();
    // Twice the clip's length, so a clock that kept running would reach the end here and raise
    // finished_.
    run(1.0);
    EXPECT_EQ(frames_.size(), shown);
    EXPECT_EQ(finished_, 0);
    EXPECT_DOUBLE_EQ(player_->time(), at);
    player_->play();
    run(1.0);
    EXPECT_EQ(finished_, 1);
    // Exactly 12 in total: resuming neither shows the held picture again nor skips one.
    EXPECT_EQ(frames_.size(), static_cast<std::size_t>(kFrames));
}

TEST_F(VideoTest, LoopingReportsEachLoopPointAndKeepsPlaying) {
    player_->url = writeVideo("clip.mp4").string();
    player_->isLooping = true;
    player_->play();
    // Loop points fall at 0.5 s and 1.0 s, so onFinished has run twice and the third pass is about
    // 0.3 s in. Two full passes give 24 frames, and the third has added some more.
    run(1.3);
    EXPECT_EQ(finished_, 2);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_GT(frames_.size(), static_cast<std::size_t>(2 * kFrames));
    ASSERT_NE(player_->frame(), nullptr);
    // Frame times start again with each pass; one that ran on through the loops would be above 1 s
    // here.
    EXPECT_LT(player_->frame()->time, 0.5);
}

TEST_F(VideoTest, FramesComeAtTheSizeTheyAreDrawnAtWithTheirNaturalSizeKept) {
    player_->url = writeVideo("clip.mp4").string();
    auto& image = object_->addComponent<engine::RawImage>();
    image.video = engine::ComponentRef<VideoPlayer>(object_->ref(), player_);
    player_->play();
    ASSERT_EQ(frames_.size(), 1u);
    // Asked for with the first frame on screen and the second waiting: from the first frame the
    // worker cannot have started yet, whatever its pace, so every run scales the same frames.
    player_->drawnAt(kWidth * 2 + 1, kHeight * 3);
    run(1.0);
    ASSERT_EQ(frames_.size(), static_cast<std::size_t>(kFrames));
    // Frames that were already decoded, or lay in the worker's ring, keep 64 x 48: the one on
    // screen, the one waiting and the ring's depth. With a depth of 3, for instance, frames 0 to 4
    // would be unscaled and frame 5 the first at 129 x 144.
    const int firstScaled = 2 + engine::DecodeAhead::kDefaultDepth;
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const VideoFrame& f = frames_[i];
        const bool scaled = i >= firstScaled;
        EXPECT_EQ(f.width, scaled ? kWidth * 2 + 1 : kWidth);
        EXPECT_EQ(f.height, scaled ? kHeight * 3 : kHeight);
        EXPECT_TRUE(f.valid());
        // The natural size stays that of the source on scaled and unscaled frames alike, since
        // layout depends on it.
        EXPECT_EQ(f.naturalWidth(), kWidth);
        EXPECT_EQ(f.naturalHeight(), kHeight);
        EXPECT_TRUE(f.opaque);
        EXPECT_NEAR(red(f), redOf(i), 6) << "the same picture, scaled";
        EXPECT_EQ(f.rgba[3], 255);
    }
    // A UI image lays the video out by its own size, not by the size its frames come at.
    EXPECT_EQ(image.preferredSize(), engine::Vec2(kWidth, kHeight));
    int w = 0, h = 0;
    bool opaque = false;
    ASSERT_NE(image.pixels(w, h, &opaque), nullptr);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(kWidth * 2 + 1, kHeight * 3));
    EXPECT_TRUE(opaque);
}

TEST_F(VideoTest, StopRestartAndDestroyWhileFramesAreDecodedAhead) {
    const std::string clip = writeVideo("clip.mp4").string();
    player_->url = clip;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        frames_.clear();
        player_->play();
        engine_.step();
        player_->stop();  // the worker is a frame or two ahead
        // stop() drops the picture, unlike reaching the end, which leaves the last one in place.
        EXPECT_EQ(player_->frame(), nullptr);
        EXPECT_FALSE(player_->isPlaying());
    }
    frames_.clear();
    player_->play();
    run(1.0);
    ASSERT_EQ(frames_.size(), static_cast<std::size_t>(kFrames)) << "from the start again";
    EXPECT_NEAR(red(frames_[0]), redOf(0), 6);
    EXPECT_NEAR(red(frames_.back()), redOf(kFrames - 1), 6);

    // Gone mid-play, in the middle of a loop, and with the engine.
    for (const bool looping : {false, true}) {
        Engine other{{}, engine::Platform{.video = &ffmpeg_}};
        engine::GameObject& o = other.createObject("screen");
        auto& player = o.addComponent<VideoPlayer>();
        player.playOnAwake = false;
        player.isLooping = looping;
        player.url = clip;
        player.play();
        // Three steps stay well inside the first pass. Forty steps are about 0.67 s, past the loop
        // point at 0.5 s, so the looping player is in its second pass when it goes.
        for (int i = 0; i < (looping ? 40 : 3); ++i) other.step();
        EXPECT_TRUE(player.isPlaying());
        // Here the object goes while its engine lives on; the looping player is left for the
        // engine's destructor at the end of the block.
        if (!looping) other.destroyImmediate(o);
    }
}

TEST_F(VideoTest, RelativeSourcesResolveInTheGeneratedContentFolder) {
    fs::create_directories(dir_ / "StreamingAssets");
    writeVideo("StreamingAssets/intro.mp4");
    ::setenv("TK_GENERATED_CONTENT_DIR", dir_.c_str(), 1);
    player_->url = "StreamingAssets/intro.mp4";
    player_->play();
    // The variable is needed for play() and the folder check only. It is unset before the clip
    // runs on, so later tests do not inherit it.
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(engine::streamingAssetsFolder(engine_.config().contentDir), dir_ / "StreamingAssets");
    ::unsetenv("TK_GENERATED_CONTENT_DIR");
    run(1.0);
    EXPECT_EQ(finished_, 1);
}

TEST_F(VideoTest, TheBuildShipsAPlayableSplashVideo) {
    const fs::path splash = fs::path(TK_BINARY_DIR) / "content" / "StreamingAssets" /
                            "VIVIV 2 IDER IZOD_animation_v8_green logo.mp4";
    // Stops here if the file is missing, as the checks below would then say nothing about the
    // video itself.
    ASSERT_TRUE(fs::exists(splash)) << "made by the build's make_splash step";
    player_->url = splash.string();
    player_->play();
    ASSERT_TRUE(player_->isPlaying());
    ASSERT_NE(player_->frame(), nullptr);
    EXPECT_EQ(player_->frame()->width, 960);
    EXPECT_EQ(player_->frame()->height, 540);
    EXPECT_NEAR(player_->length(), 3.0, 1e-6);
    // Half a second more than the video's 3 s, which leaves room for the end to be reported.
    run(3.5);
    EXPECT_EQ(finished_, 1);
}

}  // namespace
