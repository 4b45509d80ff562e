// Ride scenes that lack a template or a collider the builders need are rejected at load, with
// an error naming the object, the component and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ride_content_fixture.h"

namespace {

using tk_test::RideContentFixture;
using json = nlohmann::json;

class RideContentCheckTest : public RideContentFixture {
  protected:
    RideContentCheckTest() {
        for (const auto* name :
             {"c0", "c1", "o0", "p0a", "p0b", "last", "EndPlatform", "g0", "g9", "g10"}) {
            segment(name, 10.f);
        }
        segment("noCollider", 0.f);
        for (const auto* name : {"f0", "f1", "f2", "bird"}) element(name);
    }

    static json listRide() {
        return {{"type", "GameController"},
                {"common_bg", templateRefs({"c0", "c1"})},
                {"oneTime_bg", templateRefs({"o0"})},
                {"pair_bg", {{{"one", templateRef("p0a")}, {"two", templateRef("p0b")}}}},
                {"lastBg", templateRef("last")},
                {"EndplatForm", templateRef("EndPlatform")}};
    }
    static json patternRide() {
        std::vector<std::string> parts(11, "g0");
        parts[9] = "g9";
        parts[10] = "g10";
        return {{"type", "GameManager"},
                {"bg_part", templateRefs(parts)},
                {"EndplatForm", templateRef("EndPlatform")},
                {"fruits", templateRefs({"f0", "f1", "f2"})}};
    }
    static json generator() {
        return {{"type", "GM_Elements_Generator"},
                {"elementObjects", {{{"obj", templateRef("bird")}, {"y", 1}}}}};
    }
    bool loadWith(const json& components) {
        json objects = cameraAndBody();
        objects.push_back({{"name", "GameController"}, {"components", components}});
        return load(objects);
    }
};

struct BadCase {
    std::string label;
    std::string component;  // "GameController", "GameManager" or "GM_Elements_Generator"
    std::string field;
    json value;
    std::string expected;  // part of the error
};

TEST_F(RideContentCheckTest, CompleteRidesLoad) {
    EXPECT_TRUE(loadWith(json::array({listRide(), generator()}))) << loadError();
    EXPECT_TRUE(loadWith(json::array({patternRide()}))) << loadError();
}

TEST_F(RideContentCheckTest, MissingPiecesAreNamedAtLoad) {
    const std::vector<BadCase> cases = {
        {"no closing segment", "GameController", "lastBg", nullptr,
         "field \"lastBg\": no template set"},
        {"closing segment without collider", "GameController", "lastBg", templateRef("noCollider"),
         "template \"noCollider\" has no BoxCollider2D"},
        {"empty common pool", "GameController", "common_bg", json::array(),
         "field \"common_bg\": needs at least one template"},
        {"empty one-time pool", "GameController", "oneTime_bg", json::array(),
         "field \"oneTime_bg\""},
        {"empty pair pool", "GameController", "pair_bg", json::array(), "field \"pair_bg\""},
        {"pair without its second",
         "GameController",
         "pair_bg",
         {{{"one", templateRef("p0a")}, {"two", nullptr}}},
         "field \"pair_bg[0].two\""},
        {"pool entry without collider", "GameController", "common_bg",
         templateRefs({"c0", "noCollider"}), "field \"common_bg[1]\""},
        {"list ride without end platform", "GameController", "EndplatForm", nullptr,
         "field \"EndplatForm\": no template set"},
        {"short segment table", "GameManager", "bg_part", templateRefs({"g0", "g0", "g0"}),
         "needs at least 11 entries"},
        {"pattern template 9 without collider", "GameManager", "bg_part",
         templateRefs({"g0", "g0", "g0", "g0", "g0", "g0", "g0", "g0", "g0", "noCollider", "g10"}),
         "field \"bg_part[9]\": template \"noCollider\" has no BoxCollider2D"},
        {"pattern ride without end platform", "GameManager", "EndplatForm", nullptr,
         "field \"EndplatForm\""},
        {"two fruits", "GameManager", "fruits", templateRefs({"f0", "f1"}), "field \"fruits\""},
        {"empty catalogue", "GM_Elements_Generator", "elementObjects", json::array(),
         "field \"elementObjects\""},
        {"catalogue entry without template",
         "GM_Elements_Generator",
         "elementObjects",
         {{{"obj", nullptr}, {"y", 0}}},
         "field \"elementObjects[0].obj\""},
        {"no ordinary element", "GM_Elements_Generator", "limit", 0, "field \"limit\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        json list = listRide(), pattern = patternRide(), gen = generator();
        json& target = c.component == "GameController" ? list
                       : c.component == "GameManager"  ? pattern
                                                       : gen;
        target[c.field] = c.value;
        const json components =
            c.component == "GameManager" ? json::array({pattern}) : json::array({list, gen});
        EXPECT_FALSE(loadWith(components));
        EXPECT_NE(loadError().find(c.expected), std::string::npos) << loadError();
        EXPECT_NE(loadError().find("component \"" + c.component + "\""), std::string::npos)
            << loadError();
        // Nothing of the rejected scene was built.
        EXPECT_EQ(engine_->find("GameController"), nullptr);
    }
}

}  // namespace
