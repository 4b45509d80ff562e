// Particle bursts: drawn from the seeded random, flying out all round in their sprite's colour,
// fading, and removing their object when their time is up.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/content/registry.h"
#include "engine/content/start_takes.h"
#include "engine/engine.h"
#include "engine/particle_burst.h"
#include "engine/sprite_renderer.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Vec2;

class ParticleBurstTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::Engine> makeEngine(std::uint64_t seed) {
        engine::EngineConfig c;
        c.dataDir = dir.path();
        c.seed = seed;
        return std::make_unique<engine::Engine>(c);
    }
    // A burst of 12 at (3, 2) in `colour`, started by one frame.
    engine::ParticleBurst& burst(engine::Engine& e, engine::Color colour) {
        engine::GameObject& o = e.createObject("burst(Clone)");
        o.transform().setPosition({3.f, 2.f, 0.f});
        o.addComponent<engine::SpriteRenderer>().color = colour;
        auto& b = o.addComponent<engine::ParticleBurst>();
        // Count, lifetime and sprite colour are set before the step, because the burst draws its
        // particles as it starts. The returned reference belongs to the engine's object and ends
        // with it once the lifetime has run out.
        b.count = 12;
        b.lifetime = 0.5f;
        e.step(1.f / 60.f);
        return b;
    }
    // A member, so the directory is still there when the engines, which are locals of the test
    // bodies, shut down.
    tk_test::TempDir dir{"particles"};
};

TEST_F(ParticleBurstTest, TheSameSeedBurstsTheSameWayAndAnotherSeedOtherwise) {
    auto a = makeEngine(5);
    auto b = makeEngine(5);
    auto c = makeEngine(6);
    const engine::Color red{1.f, 0.f, 0.f, 1.f};
    const auto& pa = burst(*a, red).particles();
    const auto& pb = burst(*b, red).particles();
    const auto& pc = burst(*c, red).particles();
    ASSERT_EQ(pa.size(), 12u);
    ASSERT_EQ(pb.size(), 12u);
    bool sameAsB = true, sameAsC = true;
    for (std::size_t k = 0; k < pa.size(); ++k) {
        // Compared with == and no tolerance, since equal seeds must give equal floats. For the
        // other seed, one differing velocity is enough to clear its flag.
        sameAsB = sameAsB && pa[k].velocity == pb[k].velocity && pa[k].size == pb[k].size;
        sameAsC = sameAsC && pa[k].velocity == pc[k].velocity;
    }
    EXPECT_TRUE(sameAsB);
    EXPECT_FALSE(sameAsC);
}

TEST_F(ParticleBurstTest, ParticlesFlyOutAllRoundInTheSpriteColourFadeAndTheObjectGoes) {
    auto e = makeEngine(1);
    const engine::Color sky{0.f, 119.f / 255.f, 1.f, 1.f};
    engine::ParticleBurst& b = burst(*e, sky);
    const engine::ObjectRef ref = b.gameObject().ref();
    EXPECT_EQ(b.tint(), sky);
    // One particle in every quarter of the circle at least.
    int quarters[4] = {0, 0, 0, 0};
    for (const auto& p : b.particles()) {
        EXPECT_GE(glm::length(p.velocity), b.speedMin - 1e-4f);
        EXPECT_LE(glm::length(p.velocity), b.speedMax + 1e-4f);
        // The index adds 1 for x below 0 and 2 for y below 0: a velocity of (-1, 2) counts in
        // quarter 1, one of (-1, -2) in quarter 3. The seed is fixed, so the spread doesn't vary
        // between runs.
        ++quarters[(p.velocity.x >= 0.f ? 0 : 1) + (p.velocity.y >= 0.f ? 0 : 2)];
    }
    for (int q : quarters) EXPECT_GT(q, 0);

    std::vector<float> spread, alpha;
    // Five steps of 1/30 s after the first 1/60 s reach about 0.18 s, well inside the lifetime of
    // 0.5 s, so all 12 particles must still be drawn.
    for (int frame = 0; frame < 5; ++frame) {
        e->step(1.f / 30.f);
        const auto drawn = b.drawn();
        ASSERT_EQ(drawn.size(), 12u);
        float far = 0.f;
        for (const auto& d : drawn) {
            far = std::max(far, glm::distance(d.position, Vec2(3.f, 2.f)));
            // The burst's colour mixed with some white, never another hue: red 0 shows how much.
            const float white = d.color.r;
            EXPECT_LE(white, 0.75f);
            // Mixing white into a channel gives c + (1 - c) * white. The sky colour has no red of
            // its own, so its drawn red is the share itself: with 0.3, green goes from 0.467 to
            // about 0.627.
            EXPECT_NEAR(d.color.g, sky.g + (1.f - sky.g) * white, 1e-5f);
            EXPECT_FLOAT_EQ(d.color.b, 1.f);
        }
        spread.push_back(far);
        alpha.push_back(drawn.front().color.a);
    }
    for (std::size_t k = 1; k < spread.size(); ++k) {
        EXPECT_GT(spread[k], spread[k - 1]);
        EXPECT_LT(alpha[k], alpha[k - 1]);
    }
    EXPECT_TRUE(ref) << "still bursting at " << b.age() << " s";
    // Ten more steps bring the age to about 0.52 s, just past the lifetime. The burst goes with
    // its object, so b must not be used once the reference is empty.
    for (int frame = 0; frame < 10 && ref; ++frame) e->step(1.f / 30.f);
    EXPECT_FALSE(ref) << "the burst removes itself after its lifetime";
}

// A drawer with a buffer of fixed size draws a burst in pieces: the same particles as all at
// once, whatever the buffer's size.
TEST_F(ParticleBurstTest, DrawnInPiecesAsAllAtOnce) {
    auto e = makeEngine(2);
    engine::ParticleBurst& b = burst(*e, {1.f, 1.f, 1.f, 1.f});
    e->step(1.f / 30.f);
    const auto whole = b.drawn();
    ASSERT_EQ(whole.size(), 12u);
    for (const std::size_t piece : {1u, 5u, 12u, 64u}) {
        SCOPED_TRACE(piece);
        std::vector<engine::ParticleBurst::Drawn> buffer(piece);
        std::vector<engine::ParticleBurst::Drawn> joined;
        // The number joined so far is the index to go on from, and a return of 0 ends the loop.
        // With 12 particles, a buffer of 5 receives 5, 5 and 2, and one of 64 receives all 12 in
        // the first call.
        while (const std::size_t n = b.drawn(joined.size(), buffer)) {
            joined.insert(joined.end(), buffer.begin(), buffer.begin() + n);
        }
        ASSERT_EQ(joined.size(), whole.size());
        for (std::size_t k = 0; k < whole.size(); ++k) {
            EXPECT_EQ(joined[k].position, whole[k].position);
            EXPECT_EQ(joined[k].size, whole[k].size);
            EXPECT_EQ(joined[k].angle, whole[k].angle);
            EXPECT_EQ(joined[k].color, whole[k].color);
        }
    }
    engine::ParticleBurst unstarted;
    std::vector<engine::ParticleBurst::Drawn> buffer(4);
    EXPECT_EQ(unstarted.drawn(0, buffer), 0u) << "nothing to draw before the burst starts";
}

// Scene load readies a burst's particle list for the copies placed while riding.
TEST(ParticleBurstStart, TakesItsParticleListAsItStarts) {
    const auto* type = engine::content::ComponentRegistry::global().find("ParticleBurst");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->takesAtStart);
    for (const int count : {14, 1, 0, -3}) {
        SCOPED_TRACE(count);
        engine::ParticleBurst b;
        b.count = count;
        engine::content::StartTakes takes;
        type->takesAtStart(b, takes);
        // The sign is tested before the cast, as -3 turned into std::size_t would be a huge
        // number. The map goes from block size to number of blocks: a count of 14 asks for one
        // block of 14 particles, 0 and -3 for none.
        const auto expected =
            count > 0
                ? std::map<std::size_t, std::size_t>{{static_cast<std::size_t>(count) *
                                                          sizeof(engine::ParticleBurst::Particle),
                                                      1}}
                : std::map<std::size_t, std::size_t>{};
        EXPECT_EQ(takes.blockCounts(), expected);
        EXPECT_TRUE(takes.templateCopies().empty());
    }
}

}  // namespace
