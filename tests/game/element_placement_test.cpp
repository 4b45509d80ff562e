// Element placement of the pattern-table ride: the ground and underwater choices, the upper
// tunnel, the sky-fall rule and the hanging fruits, read from the placed copies in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ride/game_manager.h"
#include "tests/game/ride_content_fixture.h"

namespace {

using tk_test::Placed;
using tk_test::RideContentFixture;

// A group hangs three fruits out of these four, so a test can check that they differ without
// knowing which one was left out.
const std::vector<std::string> kFruits = {"apple", "pear", "cherry", "plum"};
constexpr float kSegment = 30.f;

// One placed segment copy with the elements placed after it (before the next segment).
struct Group {
    Placed segment;
    std::vector<Placed> elements;
};

// The tests run a whole ride to its end and then read the placed copies in the order they were
// made. Position in that order is what ties an element to its segment, not its x.
class ElementPlacementTest : public RideContentFixture {
  protected:
    // A pattern ride whose walked templates are `zero`, `nine` and `ten` (30 units each).
    void buildRide(const std::string& zero, const std::string& nine, const std::string& ten,
                   std::uint64_t seed = 1, int passLimit = 1) {
        // The scene refers to all of these by name, so they are defined even for rides whose
        // segments place none of them.
        for (const auto* name : {"sky_fall", "bird1", "bird2", "treeWithBird", "balloon",
                                 "UpperTurnnel", "redFish", "turtle", "treasureChest", "rabbit"}) {
            element(name);
        }
        for (const auto& f : kFruits) element(f);
        // Only indexes 0, 9 and 10 get the caller's templates. The others hold "filler", which the
        // tests do not list as a segment, so a filler copy would turn up among a group's elements
        // and break the checks on them.
        std::vector<std::string> parts(11, "filler");
        parts[0] = zero;
        parts[9] = nine;
        parts[10] = ten;
        // A template may fill several indexes, as "ground" does when it is given for both 9 and
        // 10; the set defines it once.
        for (const auto& p : std::set<std::string>(parts.begin(), parts.end())) {
            segment(p, kSegment);
        }
        segment("EndPlatform", kSegment);
        json objects = cameraAndBody();
        objects.push_back({{"name", "GameManager"},
                           {"components",
                            {{{"type", "GameManager"},
                              {"bg_part", templateRefs(parts)},
                              {"EndplatForm", templateRef("EndPlatform")},
                              {"allBg_PartCountLimit", passLimit},
                              {"sky_fall", templateRef("sky_fall")},
                              {"bird1", templateRef("bird1")},
                              {"bird2", templateRef("bird2")},
                              {"treeWithBird", templateRef("treeWithBird")},
                              {"balloon", templateRef("balloon")},
                              {"upperTurnnel", templateRef("UpperTurnnel")},
                              {"fruits", templateRefs(kFruits)},
                              {"redFish", templateRef("redFish")},
                              {"turtle", templateRef("turtle")},
                              {"treasureChest", templateRef("treasureChest")},
                              {"rabbit", templateRef("rabbit")}}}}});
        // A failed ASSERT in a helper returns from the helper alone, so the calling test goes on
        // after it.
        ASSERT_TRUE(load(objects, seed)) << loadError();
        GameManager& gm = *engine_->find("GameManager")->getComponent<GameManager>();
        // Clearing the clone count and keeping the camera far ahead in every frame lets the ride
        // go on building without a train to drive. The limit of 400 frames makes a ride that never
        // ends fail at the check below instead of hanging.
        for (int k = 0; k < 400 && !gm.endPlatformShown(); ++k) {
            GameManager::bg_clone_count = 0;
            setCameraX(1e6f);
            engine_->step();
        }
        ASSERT_TRUE(gm.endPlatformShown());
    }

    // Splits the placement list at the named segments. Anything with another name goes to the
    // latest group, and whatever comes before the first named segment is dropped, so callers have
    // to name every segment template the ride can walk through.
    std::vector<Group> groups(const std::set<std::string>& segmentNames) const {
        std::vector<Group> out;
        for (const Placed& p : placed()) {
            if (segmentNames.count(p.name) != 0) {
                out.push_back({p, {}});
            } else if (!out.empty()) {
                out.back().elements.push_back(p);
            }
        }
        return out;
    }

    static std::vector<Placed> named(const Group& g, const std::string& name) {
        std::vector<Placed> out;
        for (const auto& e : g.elements) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }
};

// The ground choice a copy received, read from its elements: 9 for sky-fall.
int groundChoice(const Group& g) {
    static const std::map<std::string, int> byElement = {{"sky_fall(Clone)", 9},
                                                         {"bird1(Clone)", 10},
                                                         {"bird2(Clone)", 11},
                                                         {"treeWithBird(Clone)", 12},
                                                         {"balloon(Clone)", 13}};
    // The first element found in the table decides. Tunnels and fruits are not in it and are
    // skipped, and a copy with none of the five yields -1.
    for (const auto& e : g.elements) {
        if (auto it = byElement.find(e.name); it != byElement.end()) return it->second;
    }
    return -1;
}

TEST_F(ElementPlacementTest, GroundChoicesFollowTheSkyFallAndNoRepeatRules) {
    // Several seeds, so that both the no-repeat rule and the reset after sky-fall are exercised.
    bool repeatAfterSkyFall = false;
    // The flag for a repeat across a sky-fall is collected over all seeds, because a single ride
    // need not happen to show one.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        buildRide("plain", "ground", "Upper_Ground", seed);
        const auto copies =
            groups({"ground(Clone)", "Upper_Ground(Clone)", "plain(Clone)", "EndPlatform(Clone)"});
        std::vector<int> choices;
        int groundCopies = 0;
        for (const Group& g : copies) {
            if (g.segment.name != "ground(Clone)" && g.segment.name != "Upper_Ground(Clone)") {
                // Segments other than the two ground templates, the end platform included, must
                // get no elements.
                EXPECT_TRUE(g.elements.empty()) << g.segment.name;
                continue;
            }
            // Counting before the check makes copies 3, 7, 11 and so on up to 27 the sky-fall
            // ones: for copy 3, (1 + 3) % 4 is 0. That gives 7 of the 28.
            ++groundCopies;
            // The pass count starts at 1 and already counts this copy.
            const bool skyFall = (1 + groundCopies) % 4 == 0;
            const int choice = groundChoice(g);
            const float x0 = g.segment.x;
            if (skyFall) {
                ASSERT_EQ(choice, 9);
                // A sky-fall copy gets that element alone, with neither a tunnel nor fruits.
                ASSERT_EQ(g.elements.size(), 1u);
                EXPECT_FLOAT_EQ(g.elements[0].x, x0 + 12.56f);
                EXPECT_FLOAT_EQ(g.elements[0].y, 9.2f);
            } else {
                ASSERT_GE(choice, 10);
                const auto tunnels = named(g, "UpperTurnnel(Clone)");
                ASSERT_EQ(tunnels.size(), 1u);
                EXPECT_FLOAT_EQ(tunnels[0].x, x0 + 3.9f);
                EXPECT_FLOAT_EQ(tunnels[0].y, 6.8f);
                // The no-repeat rule looks back one copy. After a sky-fall there is no ground
                // element to differ from, so the comparison is left out.
                if (!choices.empty() && choices.back() != 9) {
                    EXPECT_NE(choice, choices.back());
                }
                // With choices ending in 11, 9 and now 11 again, the last entry is 9 and the one
                // before it equals the new choice, so the flag is set.
                if (choices.size() >= 2 && choices.back() == 9 &&
                    choice == choices[choices.size() - 2]) {
                    repeatAfterSkyFall = true;
                }
            }
            // The choice is stored after the comparisons, which need back() to be the previous
            // copy's.
            choices.push_back(choice);
        }
        // Row 6 with ground at 9 and 10: fourteen cells of two copies each.
        EXPECT_EQ(groundCopies, 28);
    }
    EXPECT_TRUE(repeatAfterSkyFall) << "no seed repeated a choice across a sky-fall copy";
}

struct ChoiceCase {
    int choice;
    std::string element;
    float x;
    float y;
    bool fruits;
};

TEST_F(ElementPlacementTest, EachGroundChoicePlacesItsElementTunnelAndFruits) {
    const std::vector<ChoiceCase> cases = {
        {10, "bird1(Clone)", 18.9f, 2.2f, true},
        {11, "bird2(Clone)", 20.8f, 1.7f, true},
        {12, "treeWithBird(Clone)", 17.16f, -1.13f, false},
        {13, "balloon(Clone)", 12.62f, -8.0f, true},
    };
    // The pass limit of 2 makes a longer ride, so that all four choices turn up with this seed;
    // the check on the seen set at the end fails if one does not.
    buildRide("plain", "ground", "ground", 3, 2);
    const auto copies = groups({"ground(Clone)", "plain(Clone)", "EndPlatform(Clone)"});
    std::set<int> seen;
    for (const Group& g : copies) {
        const int choice = groundChoice(g);
        // Sky-fall copies and segments without a choice match no case and are passed over.
        for (const auto& c : cases) {
            if (c.choice != choice) continue;
            seen.insert(choice);
            SCOPED_TRACE(c.element);
            const auto main = named(g, c.element);
            ASSERT_EQ(main.size(), 1u);
            EXPECT_FLOAT_EQ(main[0].x, g.segment.x + c.x);
            EXPECT_FLOAT_EQ(main[0].y, c.y);
            std::set<std::string> fruitNames;
            int fruitCount = 0;
            for (const auto& e : g.elements) {
                if (e.name.find("(Clone)") == std::string::npos) continue;
                // "(Clone)" has 7 characters, so "apple(Clone)" becomes "apple". The test before
                // it ensures the name is long enough for the subtraction.
                const std::string base = e.name.substr(0, e.name.size() - 7);
                if (std::find(kFruits.begin(), kFruits.end(), base) == kFruits.end()) continue;
                // The count so far gives the expected slot: the three fruits hang at 9.5, 14.5 and
                // 19.5 from the start of the segment, in the order they were placed.
                EXPECT_FLOAT_EQ(e.x, g.segment.x + 9.5f + 5.f * static_cast<float>(fruitCount));
                EXPECT_FLOAT_EQ(e.y, 7.71f);
                fruitNames.insert(base);
                ++fruitCount;
            }
            EXPECT_EQ(fruitCount, c.fruits ? 3 : 0);
            // As many names as fruits means that no fruit appears twice in one group.
            EXPECT_EQ(fruitNames.size(), static_cast<std::size_t>(fruitCount));
            // Element, tunnel and fruits: nothing else.
            EXPECT_EQ(g.elements.size(), 2u + static_cast<std::size_t>(fruitCount));
        }
    }
    EXPECT_EQ(seen.size(), cases.size()) << "a longer ride should have shown every choice";
}

TEST_F(ElementPlacementTest, UnderwaterGroupsAlternateStartingWithFishAndTurtle) {
    buildRide("plain", "buw2", "baw2");
    const auto copies =
        groups({"buw2(Clone)", "baw2(Clone)", "plain(Clone)", "EndPlatform(Clone)"});
    // The flag flips on underwater copies alone, so the above-water copies between them do not
    // disturb the alternation. Of the 7 copies, the 1st, 3rd, 5th and 7th get fish and turtle, the
    // others chest and rabbit.
    bool fishNext = true;
    int underwater = 0;
    for (const Group& g : copies) {
        if (g.segment.name != "buw2(Clone)") continue;
        ++underwater;
        const float x0 = g.segment.x;
        std::vector<Placed> expected;
        if (fishNext) {
            expected = {{"redFish(Clone)", x0 + 16.49f, 1.09f},
                        {"redFish(Clone)", x0 + 25.95f, -5.94f},
                        {"turtle(Clone)", x0 + 8.28f, -5.67f}};
        } else {
            expected = {{"treasureChest(Clone)", x0 + 20.62f, -4.5f},
                        {"rabbit(Clone)", x0 + 7.0f, 2.07f}};
        }
        // The sizes must agree before the loop, which indexes both lists. Comparing by index also
        // fixes the order in which the elements are placed.
        ASSERT_EQ(g.elements.size(), expected.size()) << "copy " << underwater;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(g.elements[k].name, expected[k].name);
            EXPECT_FLOAT_EQ(g.elements[k].x, expected[k].x);
            EXPECT_FLOAT_EQ(g.elements[k].y, expected[k].y);
        }
        fishNext = !fishNext;
    }
    EXPECT_EQ(underwater, 7);
}

// These fruits are placed before the next segment, so they belong to this copy's group although
// they hang beyond its end. For a copy at x 0 they are expected at 39.5, 44.5 and 49.5.
TEST_F(ElementPlacementTest, FruitsOfAnAboveWaterCopyHangOverTheFollowingSegment) {
    buildRide("plain", "buw2", "baw2");
    const auto copies =
        groups({"buw2(Clone)", "baw2(Clone)", "plain(Clone)", "EndPlatform(Clone)"});
    int aboveWater = 0;
    for (const Group& g : copies) {
        if (g.segment.name != "baw2(Clone)") continue;
        ++aboveWater;
        ASSERT_EQ(g.elements.size(), 3u);
        std::set<std::string> names;
        for (std::size_t k = 0; k < 3; ++k) {
            // Offsets from the built length after the copy: the next segment's start.
            EXPECT_FLOAT_EQ(g.elements[k].x,
                            g.segment.x + kSegment + 9.5f + 5.f * static_cast<float>(k));
            EXPECT_FLOAT_EQ(g.elements[k].y, 7.71f);
            names.insert(g.elements[k].name);
        }
        EXPECT_EQ(names.size(), 3u) << "three different fruits";
    }
    EXPECT_EQ(aboveWater, 7);
}

TEST_F(ElementPlacementTest, SameSeedGivesTheSamePlacements) {
    buildRide("plain", "ground", "buw2", 42);
    // The list is copied, since the second ride replaces the one that placed() reads.
    const std::vector<Placed> first = placed();
    buildRide("plain", "ground", "buw2", 42);
    ASSERT_EQ(placed().size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(placed()[k].name, first[k].name);
        EXPECT_FLOAT_EQ(placed()[k].x, first[k].x);
    }
}

}  // namespace
