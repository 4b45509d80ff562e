/*
 * Checks sound at two levels. The first group drives the SDL mixer back-end directly, with small
 * wave files written to a temporary folder and SDL's silent driver, so real channels and streams
 * run without a sound card. The second group puts audio source components in an engine whose
 * back-end only writes down the calls it gets. Those tests set fields on a source, play or stop
 * it, then compare the recorded calls in order. The recorder is shared by test and engine through
 * a pointer, so it has to outlive the engine.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/sdl_mixer/sdl_mixer_backend.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wav_file.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::Engine;
using engine::LogCapture;
using engine::audio::AudioBackend;
using engine::audio::NullAudioBackend;
using engine::audio::SdlAudioOptions;
using engine::audio::SdlMixerBackend;
using engine::audio::Voice;

namespace {

using tk_test::ScopedEnv;
using tk_test::writeWav;

// The driver variable is a member, so it is set before SetUp and before a test body builds a
// back-end. A back-end built earlier would look for a real device.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tk-audio-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        writeWav(dir_ / "beep.wav", 0.3);
        beep_ = {"beep", (dir_ / "beep.wav").string(), 0.3f};
        // No file is ever written for this clip; it stands for one that cannot be loaded.
        missing_ = {"gone", (dir_ / "gone.wav").string(), 1.f};
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The sound device of the tests: SDL's silent "dummy" driver.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    fs::path dir_;
    AudioClip beep_;
    AudioClip missing_;
};

TEST_F(SdlAudioTest, PlaysStopsAndIgnoresStaleVoices) {
    SdlMixerBackend backend(dir_, {});
    ASSERT_TRUE(backend.deviceOpen());
    const Voice a = backend.play(beep_, true, 1.f);
    ASSERT_TRUE(a.valid());
    EXPECT_TRUE(backend.isSounding(a));
    const Voice b = backend.play(beep_, true, 0.5f);
    ASSERT_TRUE(b.valid());
    EXPECT_NE(a.channel, b.channel) << "each sound gets a channel of its own";
    // Both voices play the same clip, so stopping one must go by the handle and leave the other
    // sounding.
    backend.stop(a);
    EXPECT_FALSE(backend.isSounding(a));
    EXPECT_TRUE(backend.isSounding(b));

    // A new sound on a's old channel is not stopped through a's handle.
    const Voice c = backend.play(beep_, true, 1.f);
    ASSERT_TRUE(c.valid());
    backend.stop(a);
    EXPECT_TRUE(backend.isSounding(c));
    // Three plays of the beep, one of them after a stop, still count as one loaded file.
    EXPECT_EQ(backend.loadedFileCount(), 1u) << "a clip file is read once";
}

TEST_F(SdlAudioTest, RunsOutOfChannelsOnlyPastTheLimit) {
    SdlMixerBackend backend(dir_, SdlAudioOptions{.channels = 2});
    // The sounds loop, so no channel falls free during the test. Eight valid voices from a start
    // of two channels show that the option is a starting size and that the back-end adds channels
    // when it runs short.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(backend.play(beep_, true, 1.f).valid()) << i;
    }
}

TEST_F(SdlAudioTest, AnUnreadableClipIsSilentWithOneLogLine) {
    SdlMixerBackend backend(dir_, {});
    LogCapture log;
    // The second play must fail without a log line of its own; if failures were not remembered,
    // the count below would be 3 instead of 2.
    EXPECT_FALSE(backend.play(missing_, false, 1.f).valid());
    EXPECT_FALSE(backend.play(missing_, false, 1.f).valid());
    backend.playMusic(missing_, true, 1.f);
    EXPECT_FALSE(backend.isMusicPlaying());
    EXPECT_EQ(log.count("\"gone\" could not be loaded"), 2) << "one line for the sound, one for "
                                                               "the music stream";
}

TEST_F(SdlAudioTest, MusicPlaysUntilReplacedOrStopped) {
    SdlMixerBackend backend(dir_, {});
    // Written after the back-end is built, so the file has to be found when it is played, not when
    // the back-end starts.
    writeWav(dir_ / "tune.wav", 0.5);
    const AudioClip tune{"tune", (dir_ / "tune.wav").string(), 0.5f};
    backend.playMusic(beep_, true, 1.f);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.playMusic(tune, true, 0.8f);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.stopMusic();
    EXPECT_FALSE(backend.isMusicPlaying());
}

TEST_F(SdlAudioTest, MuteComesFromOptionsOrTheEnvironment) {
    // Either the option or the variable is enough to mute. An empty variable and "0" both leave
    // the sound on.
    const struct {
        bool option;
        const char* env;
        bool muted;
    } cases[] = {
        {false, "", false},
        {true, "", true},
        {false, "1", true},
        {false, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.env) + (c.option ? " option" : ""));
        // Declared before the back-end, which takes the variable into account while it is
        // constructed.
        ScopedEnv mute("TK_MUTE", c.env);
        SdlMixerBackend backend(dir_, SdlAudioOptions{.muted = c.option});
        EXPECT_EQ(backend.muted(), c.muted);
        // Muted from the start, no audio device is opened at all (nothing to hold or click).
        EXPECT_EQ(backend.deviceOpen(), !c.muted);
        // SDL's state belongs to the whole process. The muted second case follows an unmuted one,
        // so this also needs the earlier back-end to have shut SDL audio down when its loop pass
        // ended.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, !c.muted);
        EXPECT_EQ(backend.isSounding(backend.play(beep_, true, 1.f)), !c.muted);
        // Flips each case: a back-end that began muted becomes audible, and one that began audible
        // becomes muted.
        backend.setMuted(!c.muted);
        EXPECT_EQ(backend.muted(), !c.muted);
        // Unmuted later, it opens the device then; muted later, the device stays open, silent.
        EXPECT_TRUE(backend.deviceOpen());
        EXPECT_TRUE(backend.isSounding(backend.play(beep_, true, 1.f)));
    }
}

TEST_F(SdlAudioTest, WithoutADeviceTheGameIsSilentWithOneLogLine) {
    // Overrides the fixture's dummy driver until the test ends.
    ScopedEnv none("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    SdlMixerBackend backend(dir_, {});
    EXPECT_FALSE(backend.deviceOpen());
    EXPECT_FALSE(backend.play(beep_, false, 1.f).valid());
    backend.playMusic(beep_, true, 1.f);
    EXPECT_EQ(log.count("Sound is off"), 1);
    // The total is checked too, so the refused sound and the refused music add no lines after the
    // one about the device.
    EXPECT_EQ(log.lines().size(), 1u);
}

// Records what sources ask of the back-end.
class RecordingBackend : public AudioBackend {
  public:
    // A channel of -1 marks calls that carry no voice, such as those for the music stream.
    struct Call {
        std::string what;
        std::string clip;
        bool loop = false;
        float volume = 0.f;
        int channel = -1;
    };
    std::vector<Call> calls;

    Voice play(const AudioClip& clip, bool loop, float volume) override {
        // Channels count up from 0 and are never reused, so "#1" in a summary means the second
        // sound started, whatever was stopped before.
        const Voice v{next_++, 1};
        calls.push_back({"play", clip.name, loop, volume, v.channel});
        return v;
    }
    void stop(Voice v) override { calls.push_back({"stop", "", false, 0.f, v.channel}); }
    void setVolume(Voice v, float volume) override {
        calls.push_back({"volume", "", false, volume, v.channel});
    }
    // Always false, so a source that reports itself as playing in these tests cannot have got that
    // answer from the back-end.
    bool isSounding(Voice) const override { return false; }
    void playMusic(const AudioClip& clip, bool loop, float volume) override {
        calls.push_back({"music", clip.name, loop, volume, -1});
    }
    void stopMusic() override { calls.push_back({"stopMusic", "", false, 0.f, -1}); }
    void setMusicVolume(float volume) override {
        calls.push_back({"musicVolume", "", false, volume, -1});
    }
    void setMuted(bool) override {}
    bool muted() const override { return false; }

    // Gives text such as "play toot #0;stop #0;". Loop flags and volumes are left out, so tests
    // read those from the recorded calls.
    std::string summary() const {
        std::string out;
        for (const auto& c : calls) {
            out += c.what + (c.clip.empty() ? "" : " " + c.clip) +
                   (c.channel >= 0 ? " #" + std::to_string(c.channel) : "") + ";";
        }
        return out;
    }

  private:
    int next_ = 0;
};

class AudioSourceTest : public ::testing::Test {
  protected:
    // Turns off automatic playing, so the recorded plays are those a test asks for itself. The tag
    // matters because it can send a source to the music stream.
    engine::AudioSource& source(const std::string& name, const std::string& tag = "Untagged") {
        auto& o = engine_.createObject(name);
        o.setTag(tag);
        auto& s = o.addComponent<engine::AudioSource>();
        s.playOnAwake = false;
        return s;
    }

    // Must stay above the engine: members are destroyed in reverse order, so the engine is gone
    // before the recorder it points to.
    RecordingBackend recording_;
    RecordingBackend* backend_ = &recording_;
    Engine engine_{{}, engine::Platform{.sound = &recording_}};
    AudioClip toot_{"toot", "audio/toot.wav", 1.25f};
    AudioClip pop_{"pop", "audio/pop.wav", 0.2f};
};

TEST_F(AudioSourceTest, PlayAndStopReachTheBackendOneSoundPerSource) {
    auto& s = source("train");
    s.clip = &toot_;
    s.volume = 0.5f;
    s.play();
    s.play();  // replaces its own sound
    s.stop();
    // The second play stops voice 0 before it starts voice 1, so one source never has two clip
    // sounds at once.
    EXPECT_EQ(backend_->summary(), "play toot #0;stop #0;play toot #1;stop #1;");
    EXPECT_FLOAT_EQ(backend_->calls[0].volume, 0.5f);
    EXPECT_FALSE(backend_->calls[0].loop);
    EXPECT_FLOAT_EQ(s.clipLength(), 1.25f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithoutTouchingIt) {
    auto& s = source("flake");
    s.clip = &toot_;
    s.loop = true;
    s.play();
    s.playOneShot(&pop_, 0.5f);
    EXPECT_EQ(backend_->summary(), "play toot #0;play pop #1;");
    EXPECT_TRUE(backend_->calls[0].loop);
    // The one-shot does not take over the source's loop flag, which is on here.
    EXPECT_FALSE(backend_->calls[1].loop);
    EXPECT_FLOAT_EQ(backend_->calls[1].volume, 0.5f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.clip, &toot_);
}

TEST_F(AudioSourceTest, TheMusicObjectPlaysThroughTheMusicStream) {
    auto& music = source("music", "LevelMusic");
    music.clip = &toot_;
    music.loop = true;
    music.play();
    music.clip = &pop_;  // a ride switches the clip and plays again
    music.play();
    music.stop();
    // The tag chooses the stream calls, which have no channel. Playing again stops the old music
    // first.
    EXPECT_EQ(backend_->summary(), "music toot;stopMusic;music pop;stopMusic;");
    EXPECT_TRUE(backend_->calls[0].loop);
}

TEST_F(AudioSourceTest, MutedSourcesPlayAtZeroVolumeAndStillCountAsPlaying) {
    auto& s = source("quiet");
    s.clip = &toot_;
    s.mute = true;
    s.play();
    ASSERT_EQ(backend_->calls.size(), 1u);
    // A muted source still sends its play, at volume 0, instead of skipping the call.
    EXPECT_FLOAT_EQ(backend_->calls[0].volume, 0.f);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingASourceSilencesIt) {
    auto& a = source("a");
    a.clip = &toot_;
    a.play();
    a.setEnabled(false);
    auto& b = source("b");
    b.clip = &pop_;
    b.play();
    engine_.destroy(b.gameObject());
    // Lets the engine carry out the destruction before the calls are compared.
    engine_.step();
    EXPECT_EQ(backend_->summary(), "play toot #0;stop #0;play pop #1;stop #1;");
}

// The player's music and effects levels scale what each source asks for, reach sounds that are
// already playing at once, and leave a stopped source alone.
TEST_F(AudioSourceTest, MusicAndEffectsLevelsScaleNewAndPlayingSounds) {
    auto& music = source("music", "LevelMusic");
    music.clip = &toot_;
    music.loop = true;
    music.volume = 0.6f;
    auto& chug = source("chug");
    chug.clip = &pop_;
    chug.loop = true;
    chug.volume = 0.5f;
    auto& idle = source("idle");
    idle.clip = &pop_;
    music.play();
    chug.play();
    // Drops the two plays, so what follows holds only the calls caused by the level change.
    backend_->calls.clear();

    engine_.setAudioLevels({0.5f, 0.2f});
    ASSERT_EQ(backend_->summary(), "musicVolume;volume #0;");
    // Music is 0.6 x 0.5 = 0.3 and the effect is 0.5 x 0.2 = 0.1. The effect has channel 0 because
    // music takes none, and the idle source gets no call.
    EXPECT_FLOAT_EQ(backend_->calls[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(backend_->calls[1].volume, 0.1f);

    backend_->calls.clear();
    idle.play();
    idle.playOneShot(&toot_, 0.5f);
    ASSERT_EQ(backend_->calls.size(), 2u);
    // The idle source has its default volume, so its clip plays at 1 x 0.2 = 0.2 and the one-shot
    // at 1 x 0.2 x 0.5 = 0.1.
    EXPECT_FLOAT_EQ(backend_->calls[0].volume, 0.2f);
    EXPECT_FLOAT_EQ(backend_->calls[1].volume, 0.1f);

    // Out-of-range levels are held to 0 ... 1.
    engine_.setAudioLevels({-1.f, 7.f});
    EXPECT_EQ(engine_.audioLevels(), (engine::audio::AudioLevels{0.f, 1.f}));
}

}  // namespace
