// The corner rotation and the bottom strip's numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/random.h"
#include "framework/moreapps/bottom_strip_layout.h"
#include "framework/moreapps/rotation_table.h"

using namespace NorrikPlugin::MoreApps;

namespace {

// Only the priority and the link are filled in; the link doubles as the entry's name, so a test
// can tell which entry a display chose.
XmlContent entry(int priority, const char* name) {
    XmlContent c;
    c.priority = priority;
    c.buttonClickLink = name;
    return c;
}

// A table slot holds a priority, not an entry's position: priorities 3 and 1 give four slots,
// three of them holding 3. Twenty seeds show that these counts don't depend on the random order.
TEST(MoreAppsRotation, PrioritiesThreeAndOneOverFiveDisplays) {
    const std::vector<XmlContent> entries = {entry(3, "first"), entry(1, "second")};
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random random(seed);
        const auto table = buildRotationTable(entries, random);
        ASSERT_EQ(table.size(), 4u);
        EXPECT_EQ(std::count(table.begin(), table.end(), 3), 3);
        std::map<std::string, int> shown;
        std::vector<std::string> order;
        int index = 0;
        for (int display = 0; display < 5; ++display) {
            const RotationChoice choice = chooseRotationEntry(entries, table, index);
            ASSERT_TRUE(choice.entry.has_value());
            order.push_back(entries[*choice.entry].buttonClickLink);
            // Only the first four displays, one full pass over the table, are counted. The fifth
            // repeats slot 0 and would add one to whichever entry the seed put there.
            if (display < 4) ++shown[order.back()];
            EXPECT_EQ(choice.indexReset, display == 4) << "the fifth display starts over";
            // Displays 0 to 3 use slots 0 to 3. The fifth passes index 4, equal to the table size,
            // and so gets slot 0 again with indexReset set.
            index = choice.index + 1;  // one tap between displays
        }
        EXPECT_EQ(shown["first"], 3);
        EXPECT_EQ(shown["second"], 1);
        EXPECT_EQ(order[4], order[0]);
    }
}

TEST(MoreAppsRotation, EdgeCases) {
    engine::Random random(7);
    // Two entries of priority 2 fill four slots, all holding the same value. The lookup takes the
    // first entry with that priority, so "b" uses up slots but is not chosen.
    const std::vector<XmlContent> same = {entry(2, "a"), entry(2, "b")};
    const auto table = buildRotationTable(same, random);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(*chooseRotationEntry(same, table, i).entry, 0u) << "only the first is ever shown";
    }
    // An index equal to the table size (or beyond, or below) starts over at slot 0.
    for (int index : {4, 9, -1}) {
        const RotationChoice c = chooseRotationEntry(same, table, index);
        EXPECT_TRUE(c.indexReset);
        EXPECT_EQ(c.index, 0);
    }
    // Index 3 is the last valid slot of four, so it must not count as a restart.
    EXPECT_FALSE(chooseRotationEntry(same, table, 3).indexReset);
    // No entries, or only priority 0: an empty table and nothing to show.
    for (const auto& entries :
         {std::vector<XmlContent>{}, std::vector<XmlContent>{entry(0, "zero")}}) {
        const auto empty = buildRotationTable(entries, random);
        EXPECT_TRUE(empty.empty());
        EXPECT_FALSE(chooseRotationEntry(entries, empty, 0).entry.has_value());
    }
}

// The expected sizes grow with the screen width: 378 / 1080 and 672 / 1920 are both 0.35, and 90 /
// 1080 and 160 / 1920 are both 1/12. The paddings are whole numbers, while offsetY stays 10 even
// for width 0.
TEST(MoreAppsBottomStrip, LayoutNumbers) {
    struct Case {
        int screenWidth;
        float width, height;
        int left, other;
    } cases[] = {
        {1080, 378.f, 90.f, 101, 8},
        {1920, 672.f, 160.f, 180, 14},
        {1280, 448.f, 106.666664f, 120, 9},
        {0, 0.f, 0.f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        const BottomStripLayout l = bottomStripLayout(c.screenWidth);
        EXPECT_FLOAT_EQ(l.width, c.width);
        EXPECT_FLOAT_EQ(l.height, c.height);
        EXPECT_FLOAT_EQ(l.offsetY, 10.f);
        EXPECT_EQ(l.left, c.left);
        for (int v : {l.right, l.top, l.bottom, l.spacing}) EXPECT_EQ(v, c.other);
    }
}

TEST(MoreAppsBottomStrip, AsManyDifferentIconsAsThereAreUpToThree) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 50u}) {
        SCOPED_TRACE(count);
        for (std::uint64_t seed = 0; seed < 30; ++seed) {
            engine::Random random(seed);
            const auto chosen = chooseBottomIcons(count, random);
            EXPECT_EQ(chosen.size(), std::min<std::size_t>(3, count));
            // A set drops duplicates, so equal sizes mean that no icon was chosen twice. With a
            // count of 2, both icons must appear, in either order.
            EXPECT_EQ(std::set<std::size_t>(chosen.begin(), chosen.end()).size(), chosen.size());
            for (std::size_t i : chosen) EXPECT_LT(i, count);
        }
    }
}

}  // namespace
