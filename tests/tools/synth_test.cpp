/*
 * Makes the whole set of synthesised sounds and checks it from raw samples out to the files and
 * tables that depend on it. One cached set serves all the tests, and the first test compares it
 * with a fresh one, so the others can rely on it standing for any later run. The rest look at
 * loudness, endings and loop joins, the bytes of a written WAV file, and the lengths in the asset
 * table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/synth/sounds.h"
#include "tools/synth/wav_file.h"

namespace fs = std::filesystem;

namespace {

const std::vector<synth::Sound>& sounds() {
    static const auto all = synth::makeAllSounds();
    return all;
}

float peak(const std::vector<float>& s) {
    float p = 0.f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(SynthTest, EverySoundIsMadeTheSameWayEachTime) {
    const auto again = synth::makeAllSounds();
    // Stops here on a mismatch, because the loop uses one index for both sets.
    ASSERT_EQ(again.size(), sounds().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].name);
        EXPECT_EQ(again[i].buffer.samples(), sounds()[i].buffer.samples());
    }
}

TEST(SynthTest, SoundsAreAudibleAndLeaveHeadroomForOverlaps) {
    float loudestEffect = 0.f;
    float loudestLoop = 0.f;
    for (const auto& s : sounds()) {
        SCOPED_TRACE(s.name);
        const auto& samples = s.buffer.samples();
        ASSERT_FALSE(samples.empty());
        EXPECT_GT(peak(samples), 0.3f);
        (s.loops ? loudestLoop : loudestEffect) =
            std::max(s.loops ? loudestLoop : loudestEffect, peak(samples));
    }
    // A tap's sound on top of the music stays under full scale even where their peaks meet.
    EXPECT_LE(loudestEffect + loudestLoop, 1.f);
}

TEST(SynthTest, OneShotsEndInSilenceAndLoopsJoinWithoutAClick) {
    for (const auto& s : sounds()) {
        SCOPED_TRACE(s.name);
        const auto& samples = s.buffer.samples();
        if (s.loops) {
            // The step across the loop point is no bigger than steps inside the sound.
            float largestStep = 0.f;
            for (std::size_t i = 1; i < samples.size(); ++i) {
                largestStep = std::max(largestStep, std::fabs(samples[i] - samples[i - 1]));
            }
            // For samples 0, 0.2, -0.1 the largest inner step is 0.3 and the jump from last back
            // to first is 0.1, so the loop passes.
            EXPECT_LE(std::fabs(samples.front() - samples.back()), largestStep);
        } else {
            EXPECT_NEAR(samples.back(), 0.f, 1e-3f);
        }
    }
}

TEST(SynthTest, WavFilesCarryTheSamplesAndTheirLength) {
    char pattern[] = "/tmp/tk-synth-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path file = fs::path(pattern) / "pop.wav";
    const auto& pop = sounds().front();
    ASSERT_TRUE(synth::writeWav(file, pop.buffer.samples(), synth::kSampleRate));
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The bytes are already in memory, so the folder goes before the checks that could end the
    // test early.
    fs::remove_all(pattern);
    // A 44-byte header, then two bytes for each sample: 100 samples make 244 bytes.
    ASSERT_EQ(bytes.size(), 44 + pop.buffer.samples().size() * 2);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // WAV numbers are little-endian, so the highest byte is taken first: 44 AC 00 00 in hex
        // gives 0xAC44, which is 44100.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(u32(24), static_cast<std::uint32_t>(synth::kSampleRate));
    EXPECT_EQ(u32(40), pop.buffer.samples().size() * 2);
    EXPECT_FALSE(synth::writeWav("/nonexistent-folder/x.wav", pop.buffer.samples(), 44100));
}

TEST(SynthTest, TheAssetTableListsEverySoundWithItsLength) {
    std::ifstream in(fs::path(TK_SOURCE_DIR) / "content" / "assets.json");
    const auto assets = nlohmann::json::parse(in);
    for (const auto& s : sounds()) {
        SCOPED_TRACE(s.name);
        // Must come before the lookup below: indexing a const JSON object with a missing key is
        // undefined.
        ASSERT_TRUE(assets["clips"].contains(s.name));
        const auto& clip = assets["clips"][s.name];
        EXPECT_EQ(clip["file"], "audio/" + s.name + ".wav");
        EXPECT_NEAR(clip["length"].get<double>(), s.buffer.seconds(), 1e-3);
    }
}

}  // namespace
