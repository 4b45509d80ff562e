// A few voices per clip at most: the oldest of a clip stops for a new one, other clips and
// ended voices do not count.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_limit.h"
#include "engine/audio_source.h"
#include "engine/engine.h"

namespace {

using engine::AudioClip;
using engine::audio::AudioBackend;
using engine::audio::Voice;
using engine::audio::VoiceLimit;

// Sounds until stopped or until `finish` ends it; remembers what was stopped.
class CountingBackend final : public AudioBackend {
  public:
    Voice play(const AudioClip&, bool, float) override {
        const Voice v{next_++, static_cast<std::uint32_t>(next_)};
        sounding_.insert(v.channel);
        return v;
    }
    void stop(Voice v) override {
        stopped.push_back(v.channel);
        sounding_.erase(v.channel);
    }
    void setVolume(Voice v, float volume) override { volumes[v.channel] = volume; }
    bool isSounding(Voice v) const override { return sounding_.count(v.channel) > 0; }
    void playMusic(const AudioClip&, bool, float) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void setMuted(bool) override {}
    bool muted() const override { return false; }

    void finish(Voice v) { sounding_.erase(v.channel); }
    std::size_t soundingCount() const { return sounding_.size(); }

    std::vector<int> stopped;
    std::map<int, float> volumes;

  private:
    int next_ = 0;
    std::set<int> sounding_;
};

AudioClip clip(const char* name) {
    AudioClip c;
    c.name = name;
    c.length = 1.f;
    return c;
}

TEST(VoiceLimit, TheOldestVoiceOfAClipStopsForANewOneBeyondTheLimit) {
    CountingBackend backend;
    VoiceLimit limit(3);
    const AudioClip pop = clip("pop");
    std::vector<Voice> voices;
    for (int k = 0; k < 5; ++k) voices.push_back(limit.play(backend, pop, false, 1.f));
    EXPECT_EQ(limit.sounding(backend, pop), 3u);
    // The two oldest went, in order; the newest three sound.
    EXPECT_EQ(backend.stopped, (std::vector<int>{voices[0].channel, voices[1].channel}));
    for (int k = 2; k < 5; ++k) EXPECT_TRUE(backend.isSounding(voices[k])) << k;
}

TEST(VoiceLimit, OtherClipsAndEndedVoicesDoNotCount) {
    struct Case {
        const char* what;
        int ended;            // of the first three pop voices, ended before the fourth starts
        int otherClips;       // voices of another clip started in between
        std::size_t stopped;  // pop voices stopped by the limit
    };
    for (const Case& c : {Case{"three sounding: one stops", 0, 0, 1},
                          Case{"one ended: room for the fourth", 1, 0, 0},
                          Case{"other clips sound beside it", 1, 4, 0}}) {
        CountingBackend backend;
        VoiceLimit limit(3);
        const AudioClip pop = clip("pop");
        const AudioClip toot = clip("toot");
        std::vector<Voice> pops;
        for (int k = 0; k < 3; ++k) pops.push_back(limit.play(backend, pop, false, 1.f));
        for (int k = 0; k < c.ended; ++k) backend.finish(pops[k]);
        for (int k = 0; k < c.otherClips; ++k) limit.play(backend, toot, false, 1.f);
        backend.stopped.clear();  // toots beyond their own limit stopped each other
        limit.play(backend, pop, false, 1.f);
        EXPECT_EQ(backend.stopped.size(), c.stopped) << c.what;
        EXPECT_EQ(limit.sounding(backend, pop), 3u) << c.what;
        EXPECT_EQ(limit.sounding(backend, toot), std::min<std::size_t>(c.otherClips, 3)) << c.what;
    }
}

TEST(VoiceLimit, AudioSourcesOfAnEngineShareItsLimit) {
    CountingBackend backend;
    engine::Platform platform;
    platform.sound = &backend;
    engine::Engine e(engine::EngineConfig{}, platform);
    const AudioClip pop = clip("pop");
    // Many tapped elements with the same sound, each with a source of its own.
    std::vector<engine::AudioSource*> sources;
    for (int k = 0; k < 8; ++k) {
        auto& source = e.createObject("element").addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.clip = &pop;
        sources.push_back(&source);
    }
    e.step();
    for (auto* s : sources) s->play();
    EXPECT_EQ(backend.soundingCount(), static_cast<std::size_t>(VoiceLimit::kDefaultPerClip));
    // One-shots go through the same limit.
    sources[0]->playOneShot(&pop);
    EXPECT_EQ(backend.soundingCount(), static_cast<std::size_t>(VoiceLimit::kDefaultPerClip));
    // Game time still decides whether each source counts as playing.
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
}

TEST(VoiceLimit, SettingAVolumeReachesTheSoundAlreadyPlaying) {
    CountingBackend backend;
    engine::Platform platform;
    platform.sound = &backend;
    engine::Engine e(engine::EngineConfig{}, platform);
    const AudioClip chug = clip("chug");
    auto& source = e.createObject("chug").addComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = &chug;
    source.loop = true;
    e.step();
    source.play();
    source.setVolume(0.25f);
    ASSERT_EQ(backend.volumes.size(), 1u);
    EXPECT_FLOAT_EQ(backend.volumes.begin()->second, 0.25f);
    EXPECT_FLOAT_EQ(source.volume, 0.25f);
}

}  // namespace
