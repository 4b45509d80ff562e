// The desktop's sound and SDL_mixer's module: nothing is loaded or opened before start() or the
// first sound, which waits for it; once there it plays like the back-end itself. A module that
// is missing, not a module or not ours gives one line saying why, and the game is silent.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "platform/sdl_mixer_loader/lazy_sound_backend.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unusable_modules.h"
#include "tests/support/wav_file.h"

namespace {

using engine::audio::Voice;
using platform_sound::LazySoundBackend;

constexpr const char* kUnusable =
    "sound: the SDL_mixer module libtk_sdl_mixer_sound.so cannot be used";

bool deviceOpen() {
    return SDL_WasInit(SDL_INIT_AUDIO) != 0;
}

class SoundModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setGameThread();
        tk_test::writeWav(dir_ / "beep.wav", 0.3);
    }

    // The sound device of the tests: SDL's silent "dummy" driver.
    tk_test::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    tk_test::ScopedEnv unmuted_{"TK_MUTE", ""};
    tk_test::TempDir dir_{"sound_module"};
    // Named relative to the content folder, as scenes name their clips.
    engine::AudioClip beep_{"beep", "beep.wav", 0.3f};
};

TEST_F(SoundModuleTest, LoadsWhenStartedOrAtTheFirstSoundAndPlaysFromIt) {
    enum class Way { FirstSound, StartedThenFirstSound, StartedThenAdopted };
    for (const Way way : {Way::FirstSound, Way::StartedThenFirstSound, Way::StartedThenAdopted}) {
        SCOPED_TRACE(static_cast<int>(way));
        engine::LogCapture log;
        LazySoundBackend sound(dir_.path());
        // Before the module: no voice is ours, nothing opens, nothing waits.
        EXPECT_FALSE(sound.isSounding(Voice{0, 1}));
        sound.stop(Voice{0, 1});
        sound.setVolume(Voice{0, 1}, 0.5f);
        sound.stopMusic();
        sound.adopt();
        EXPECT_FALSE(sound.muted());
        EXPECT_FALSE(deviceOpen());
        if (way != Way::FirstSound) {
            sound.start();
            sound.start();  // a second call changes nothing
        }
        if (way == Way::StartedThenAdopted) {
            // The frame loop adopts it when it has come in, without waiting for it.
            for (int frame = 0; frame < 2000 && !deviceOpen(); ++frame) {
                sound.adopt();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_TRUE(deviceOpen());
        }
        const Voice voice = sound.play(beep_, true, 1.f);
        ASSERT_TRUE(voice.valid()) << "the clip is found under the content folder";
        EXPECT_TRUE(deviceOpen());
        EXPECT_TRUE(sound.isSounding(voice));
        sound.setVolume(voice, 0.25f);
        sound.stop(voice);
        EXPECT_FALSE(sound.isSounding(voice));
        EXPECT_TRUE(sound.loaded());
        engine::Log::deliverQueued();
        EXPECT_EQ(log.count("cannot be used"), 0);
    }
    EXPECT_FALSE(deviceOpen()) << "closed with the back-end";
}

TEST_F(SoundModuleTest, MutedBeforeTheModuleComesItStartsMuted) {
    const struct {
        const char* name;
        const char* env;
        bool muteFirst;
    } cases[] = {{"TK_MUTE=1", "1", false}, {"setMuted before", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tk_test::ScopedEnv mute("TK_MUTE", c.env);
        LazySoundBackend sound(dir_.path());
        if (c.muteFirst) sound.setMuted(true);
        EXPECT_TRUE(sound.muted());
        EXPECT_TRUE(sound.loaded());
        EXPECT_TRUE(sound.muted());
        EXPECT_FALSE(deviceOpen()) << "muted from the start, no device is opened";
        sound.setMuted(false);
        EXPECT_TRUE(deviceOpen());
        EXPECT_TRUE(sound.isSounding(sound.play(beep_, true, 1.f)));
    }
}

TEST_F(SoundModuleTest, WithoutTheModuleOneLineSaysWhyAndTheGameIsSilent) {
    const auto cases = tk_test::unusableModules(
        dir_.path(), "libtk_sdl_mixer_sound.so",
        std::filesystem::path(TK_BINARY_DIR) / "libtk_curl_web.so", "tk_sdl_mixer_make_sound");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        LazySoundBackend sound(dir_.path(), {}, c.files);
        sound.start();
        EXPECT_FALSE(sound.play(beep_, false, 1.f).valid());
        sound.playMusic(beep_, true, 1.f);
        sound.setMusicVolume(0.5f);
        EXPECT_FALSE(sound.play(beep_, true, 1.f).valid());
        EXPECT_FALSE(sound.loaded());
        sound.setMuted(true);
        EXPECT_TRUE(sound.muted()) << "the silent back-end still keeps the mute";
        EXPECT_FALSE(deviceOpen());
        engine::Log::deliverQueued();
        EXPECT_EQ(log.count(kUnusable), 1) << "said once";
        EXPECT_TRUE(log.contains(c.why));
    }
}

}  // namespace
