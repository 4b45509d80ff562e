// The element sequence: smoothing properties of getIndexList, ShuffleList, the shared cursor
// and the featured element that list-ride segments take from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "ride/gm_elements_generator.h"
#include "tests/game/ride_content_fixture.h"

namespace {

using tk_test::RideContentFixture;

std::vector<std::int32_t> positions(int n) {
    std::vector<std::int32_t> p(static_cast<std::size_t>(n));
    std::iota(p.begin(), p.end(), 0);
    return p;
}

// Checks the smoothing properties of one result S built from an input of `inputSize` entries.
void expectSmoothed(const std::vector<std::int32_t>& s, std::int32_t limit, std::size_t inputSize) {
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] >= limit) {
            // Every special entry is followed by an ordinary one...
            ASSERT_LT(k + 1, s.size()) << "special entry at the end";
            EXPECT_LT(s[k + 1], limit);
            // ...that differs from the entry before the special one.
            if (k >= 1 && inputSize >= 3) {
                EXPECT_NE(s[k + 1], s[k - 1]) << "at " << k + 1;
            }
        } else if (k >= 1) {
            // An ordinary entry never repeats the one before it, nor (from the fourth entry
            // on) the one before that.
            EXPECT_NE(s[k], s[k - 1]) << "at " << k;
            if (k >= 3) {
                EXPECT_NE(s[k], s[k - 2]) << "at " << k;
            }
        }
    }
}

class GeneratorTest : public ::testing::Test {
  protected:
    engine::Engine& engineWithSeed(std::uint64_t seed) {
        engine::EngineConfig config;
        config.seed = seed;
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(config);
        return *engine_;
    }
    // A generator on an object of the current engine (not started: nothing is built yet).
    GM_Elements_Generator& generator() {
        return engine_->createObject("GameController").addComponent<GM_Elements_Generator>();
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(GeneratorTest, AllOrdinaryCatalogueGivesAPlainPermutation) {
    engineWithSeed(3);
    GM_Elements_Generator& g = generator();
    g.limit = 6;
    for (int n : {1, 2, 3, 5, 6}) {
        for (int round = 0; round < 20; ++round) {
            auto input = positions(n);
            const auto s = g.getIndexList(input);
            EXPECT_TRUE(input.empty());
            auto sorted = s;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, positions(n)) << "catalogue of " << n;
        }
    }
}

TEST_F(GeneratorTest, SpecialEntriesAreFollowedByADifferentOrdinaryOne) {
    engineWithSeed(11);
    struct Case {
        int catalogue;
        std::int32_t limit;
    };
    for (const Case c : {Case{8, 6}, Case{9, 6}, Case{4, 2}, Case{3, 2}, Case{12, 3}}) {
        SCOPED_TRACE(std::to_string(c.catalogue) + " entries, limit " + std::to_string(c.limit));
        GM_Elements_Generator& g = generator();
        g.limit = c.limit;
        // First sequences from the catalogue positions, then sequences built from the previous
        // one, as the generator does when the cursor wraps.
        for (int round = 0; round < 50; ++round) {
            auto input = positions(c.catalogue);
            auto s = g.getIndexList(input);
            expectSmoothed(s, c.limit, static_cast<std::size_t>(c.catalogue));
            for (int next = 0; next < 5; ++next) {
                const std::size_t size = s.size();
                s = g.getIndexList(s);
                expectSmoothed(s, c.limit, size);
            }
        }
    }
}

TEST_F(GeneratorTest, SequencesAreReproducibleForASeed) {
    auto run = [&](std::uint64_t seed) {
        engineWithSeed(seed);
        GM_Elements_Generator& g = generator();
        std::vector<std::int32_t> all;
        auto s = positions(9);
        for (int k = 0; k < 10; ++k) {
            s = g.getIndexList(s);
            all.insert(all.end(), s.begin(), s.end());
        }
        return all;
    };
    const auto a = run(21);
    EXPECT_EQ(run(21), a);
    EXPECT_NE(run(22), a);
}

TEST_F(GeneratorTest, ShuffleListEmptiesItsArgumentAndKeepsEveryEntry) {
    engineWithSeed(4);
    std::vector<std::string> input = {"moon", "earth", "mars", "venus", "saturn"};
    const auto original = input;
    const auto out = GM_Elements_Generator::ShuffleList(engine_->random(), input);
    EXPECT_TRUE(input.empty());
    EXPECT_TRUE(std::is_permutation(out.begin(), out.end(), original.begin(), original.end()));
}

TEST_F(GeneratorTest, DebugLineShowsTheSequenceAndItsLength) {
    engineWithSeed(4);
    engine::LogCapture log;
    GM_Elements_Generator& g = generator();
    std::vector<std::int32_t> input = {0};
    g.getIndexList(input);
    EXPECT_TRUE(log.contains("str :: 0,FI len=1"));
}

// Segments of a list ride consume the sequence through the shared cursor.
class FeaturedElementTest : public RideContentFixture {
  protected:
    void buildRide(int catalogue, bool show = true) {
        json entries = json::array();
        for (int k = 0; k < catalogue; ++k) {
            element("e" + std::to_string(k));
            entries.push_back({{"obj", templateRef("e" + std::to_string(k))},
                               {"y", 1.f + static_cast<float>(k)}});
        }
        segment("seg", 20.f, {{{"type", "Show_Bg_Elements"}, {"isShow", show}}});
        segment("EndPlatform", 30.f);
        json objects = cameraAndBody();
        objects.push_back(
            {{"name", "GameController"},
             {"components",
              {{{"type", "GameController"},
                {"common_bg", templateRefs({"seg"})},
                {"oneTime_bg", templateRefs({"seg"})},
                {"pair_bg", {{{"one", templateRef("seg")}, {"two", templateRef("seg")}}}},
                {"lastBg", templateRef("seg")},
                {"EndplatForm", templateRef("EndPlatform")}},
               {{"type", "GM_Elements_Generator"}, {"elementObjects", entries}}}}});
        ASSERT_TRUE(load(objects)) << loadError();
    }
    GM_Elements_Generator& generator() {
        return *engine_->find("GameController")->getComponent<GM_Elements_Generator>();
    }
    // Featured copies placed so far, with the segment each hangs under.
    std::vector<const engine::GameObject*> featured() {
        std::vector<const engine::GameObject*> out;
        for (const auto* o : engine_->objects()) {
            if (!o->destroyed() && o->name().rfind("e", 0) == 0) out.push_back(o);
        }
        return out;
    }
};

TEST_F(FeaturedElementTest, FirstSegmentUsesEntryOneAheadOfItsMiddle) {
    buildRide(5);
    engine_->step();  // ride start places the first segment
    engine_->step();  // its start takes the featured element
    const auto& sequence = generator().elementObjects;
    ASSERT_EQ(sequence.size(), 5u);
    EXPECT_EQ(GM_Elements_Generator::objectCount, 1);
    const auto shown = featured();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->name(), sequence[1].obj->name() + "(Clone)");
    const auto p = shown[0]->transform().position();
    EXPECT_FLOAT_EQ(p.x, 20.f * 0.5f + 6.f);  // the first segment starts at 0
    EXPECT_FLOAT_EQ(p.y, sequence[1].y);
    ASSERT_NE(shown[0]->parent(), nullptr);
    EXPECT_EQ(shown[0]->parent()->name(), "seg(Clone)");
}

TEST_F(FeaturedElementTest, CursorUsesOneToLastThenZeroAndRequestsTheNextSequence) {
    buildRide(4);
    engine_->step();  // the first segment has taken entry 1
    auto& g = generator();
    const auto first = g.elementObjects;
    ASSERT_EQ(GM_Elements_Generator::objectCount, 1);
    std::vector<std::string> used;
    for (int k = 0; k < 3; ++k) used.push_back(g.takeNext()->obj->name());
    EXPECT_EQ(used, (std::vector<std::string>{first[2].obj->name(), first[3].obj->name(),
                                              first[0].obj->name()}));
    EXPECT_TRUE(GM_Elements_Generator::isNeed);
    EXPECT_EQ(GM_Elements_Generator::objectCount, 0);
    engine_->step();  // the generator builds the next sequence from the previous one
    EXPECT_FALSE(GM_Elements_Generator::isNeed);
    EXPECT_EQ(g.elementObjects.size(), g.sequence().size());
}

TEST_F(FeaturedElementTest, OneEntrySequenceWrapsEveryStep) {
    buildRide(1);
    engine_->step();
    auto& g = generator();
    for (int k = 0; k < 3; ++k) {
        const ELementObj* e = g.takeNext();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->obj->name(), "e0");
        EXPECT_EQ(GM_Elements_Generator::objectCount, 0);
        EXPECT_TRUE(GM_Elements_Generator::isNeed);
        engine_->step();
        EXPECT_FALSE(GM_Elements_Generator::isNeed);
    }
}

TEST_F(FeaturedElementTest, SegmentWithoutIsShowLeavesTheCursorAlone) {
    buildRide(5, false);
    engine_->step();
    engine_->step();
    EXPECT_TRUE(featured().empty());
    EXPECT_EQ(GM_Elements_Generator::objectCount, 0);
}

}  // namespace
