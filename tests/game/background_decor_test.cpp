// Background decor of list-based rides: the segments' fixed elements, the decor row in pairs
// with its mirroring and turned houses, the planets' picture rule and motion, hill objects, and
// the load checks of what these components need.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/content/library.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/sprite_renderer.h"
#include "ride/bg_planet.h"
#include "ride/game_manager_space.h"
#include "ride/gm_elements_generator.h"
#include "ride/hill_set_objects.h"
#include "ride/show_bg_elements.h"
#include "tests/game/ride_content_fixture.h"

namespace {

using tk_test::RideContentFixture;
using json = nlohmann::json;

// Half of this length enters the expected place of the featured element: a segment at 50 has it at
// 50 + 15 + 6 = 71.
constexpr float kSegmentLength = 30.f;
// One x offset for each of d0 to d5, relative to the segment. All six differ, so the place of a
// copy tells which entry it was given.
const std::vector<float> kOffsets{1, 2, 11, 12, 21, 22};

// A template with nothing but a picture, the least a decor entry needs to pass the load checks.
// flipX is the mirroring written in the content itself, before any choice the row makes.
json pictureTemplate(const std::string& name, bool flipX = false) {
    return {{"name", name},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", {{"sprite", "pic"}}}, {"flipX", flipX}}}}};
}

// True for a half turn about the up axis only: local x then points to -x while up stays up. A half
// turn about the view axis also reverses x, but turns up downwards, so the second condition
// rejects it.
bool turnedRound(const engine::GameObject& o) {
    const engine::Quat q = o.transform().rotation();
    const engine::Vec3 x = q * engine::Vec3(1.f, 0.f, 0.f);
    const engine::Vec3 up = q * engine::Vec3(0.f, 1.f, 0.f);
    return std::fabs(x.x + 1.f) < 1e-4f && std::fabs(up.y - 1.f) < 1e-4f;
}

// Gives the decor tests their content: templates and a segment are written first, then a scene is
// loaded, then copies of the segment are placed and their children inspected.
class DecorTest : public RideContentFixture {
  protected:
    // Decor templates d0 ... d5 (d0 authored mirrored), a segment "seg" dressing itself with
    // them, and a scene with a "GameController" holding `hostComponents`.
    void buildScene(json dress, json hostComponents = json::array(), std::uint64_t seed = 1) {
        sprite("pic");
        for (int k = 0; k < 6; ++k) writeTemplate(pictureTemplate("d" + std::to_string(k), k == 0));
        segment("seg", kSegmentLength, {dress});
        json objects = cameraAndBody();
        objects.push_back({{"name", "GameController"}, {"components", hostComponents}});
        ASSERT_TRUE(load(objects, seed)) << loadError();
        engine_->step();
    }
    // isShow is off so that the row needs no GM_Elements_Generator in the scene; the load checks
    // ask for one when it is on.
    static json decorRow() {
        return {{"type", "Show_Bg_Elements"},
                {"isShow", false},
                {"bg_obj", templateRefs({"d0", "d1", "d2", "d3", "d4", "d5"})},
                {"xPosition", kOffsets}};
    }
    // Places a segment copy at x and lets its dressing start.
    engine::GameObject& placeSegment(float x) {
        // The dressing happens in the step after the copy is made, not during instantiate, so the
        // children exist once this returns.
        const auto* seg = engine_->content()->findTemplate("seg");
        engine::GameObject& copy = engine_->instantiate(*seg, {x, 0.f, 0.f});
        engine_->step();
        return copy;
    }
    // Direct children only, without those already marked as destroyed but still listed by the
    // engine.
    std::vector<engine::GameObject*> childrenOf(const engine::GameObject& parent) {
        std::vector<engine::GameObject*> out;
        for (auto* o : engine_->objects()) {
            if (!o->destroyed() && o->parent() == &parent) out.push_back(o);
        }
        return out;
    }
    // Reads the flip of the template and not of a copy, to see what placing a copy left behind in
    // the shared content.
    bool templateFlip(const std::string& name) {
        return engine_->content()
            ->findTemplate(name)
            ->rootComponent<engine::SpriteRenderer>()
            ->flipX;
    }
};

TEST_F(DecorTest, SixTemplatesGiveFourCopiesOnePerPairAndBothOfTheThird) {
    // The six templates form three pairs. The first two pairs give one copy each and the third
    // gives both, so a segment gets 1 + 1 + 2 = 4 copies. Forty segments are dressed so that the
    // random choices show their variants.
    buildScene(decorRow());
    std::set<std::pair<bool, bool>> thirdPair;  // (mirrored, offsets exchanged) seen
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        // The segments stand 100 apart while the largest offset is 22, so the rows do not overlap.
        // Subtracting segX brings the position back to the offset from the list.
        const float segX = 100.f * static_cast<float>(n);
        engine::GameObject& seg = placeSegment(segX);
        std::map<std::string, const engine::GameObject*> byName;
        // Keyed by name, so two copies of the same template would collapse into one entry and fail
        // the count of four.
        for (const auto* c : childrenOf(seg)) byName[c->name()] = c;
        ASSERT_EQ(byName.size(), 4u);
        auto offset = [&](const std::string& name) {
            return byName.at(name + "(Clone)")->transform().position().x - segX;
        };
        auto mirrored = [&](const std::string& name) {
            return byName.at(name + "(Clone)")->getComponent<engine::SpriteRenderer>()->flipX;
        };
        // Pair (0, 1): one of them; d0 keeps its authored mirroring.
        const bool first0 = byName.count("d0(Clone)") == 1;
        // The two tests must differ, which means exactly one of the pair is there.
        EXPECT_NE(first0, byName.count("d1(Clone)") == 1);
        if (first0) {
            EXPECT_TRUE(mirrored("d0"));
            // d0 is found at entry 0 every time, whereas d1 may stand at entry 0 or at its own
            // entry 1.
            EXPECT_FLOAT_EQ(offset("d0"), kOffsets[0]);
        } else {
            EXPECT_FALSE(mirrored("d1"));
            EXPECT_TRUE(offset("d1") == kOffsets[0] || offset("d1") == kOffsets[1]);
        }
        // Pair (2, 3): one of them, at entry 2 or its own entry.
        const std::string second = byName.count("d2(Clone)") == 1 ? "d2" : "d3";
        EXPECT_EQ(byName.count("d2(Clone)") + byName.count("d3(Clone)"), 1u);
        // For d2 both alternatives are entry 2, so it has one possible place, 11. d3 may stand at
        // 11 or at 12.
        const float x2 = offset(second);
        EXPECT_TRUE(x2 == kOffsets[2] || x2 == kOffsets[second == "d2" ? 2 : 3]) << x2;
        // Pair (4, 5): both, mirrored alike, at entries 4 and 5 or exchanged.
        EXPECT_EQ(mirrored("d4"), mirrored("d5"));
        // Normally d4 is at 21 and d5 at 22. Finding d4 at 22 means that the two offsets were
        // swapped, and then d5 has to be at 21.
        const bool exchanged = offset("d4") == kOffsets[5];
        EXPECT_FLOAT_EQ(offset("d4"), kOffsets[exchanged ? 5 : 4]);
        EXPECT_FLOAT_EQ(offset("d5"), kOffsets[exchanged ? 4 : 5]);
        thirdPair.insert({mirrored("d4"), exchanged});
        for (const auto& [name, copy] : byName) {
            EXPECT_FLOAT_EQ(copy->transform().position().y, Show_Bg_Elements::kDecorHeight);
        }
    }
    // Every draw of k (1 ... 4) came up: both mirrorings with both offset orders.
    EXPECT_EQ(thirdPair.size(), 4u);
}

// Fixed elements are placed relative to the segment whether or not isShow is set. isShow decides
// about the featured element, which comes from the scene's generator and not from the segment's
// own list.
TEST_F(DecorTest, FixedElementsStandAtTheirOffsetsAndTheFeaturedOneOnlyWhenShown) {
    element("lamp");
    element("star");
    json dress = {{"type", "Show_Bg_Elements"},
                  {"eLements",
                   {{{"obj", templateRef("lamp")}, {"x", 4}, {"y", -2}},
                    {{"obj", templateRef("star")}, {"x", 9.5}, {"y", 5}}}}};
    element("feature");
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        dress["isShow"] = show;
        json generator = {{"type", "GM_Elements_Generator"},
                          {"elementObjects", {{{"obj", templateRef("feature")}, {"y", 1.5}}}}};
        // Writes and loads everything anew for each value of isShow, because the flag is part of
        // the segment's template.
        buildScene(dress, json::array({generator}));
        // objectCount belongs to the class and not to one generator, so it is read after the scene
        // has loaded and compared with itself, not with a fixed number.
        const int cursorBefore = GM_Elements_Generator::objectCount;
        engine::GameObject& seg = placeSegment(50.f);
        std::map<std::string, engine::Vec3> at;
        for (const auto* c : childrenOf(seg)) at[c->name()] = c->transform().position();
        ASSERT_EQ(at.count("lamp(Clone)"), 1u);
        // Segment position plus offset: 50 + 4 = 54 for the lamp and 50 + 9.5 = 59.5 for the star.
        // The heights are taken as they are, since the segment stands at 0.
        EXPECT_FLOAT_EQ(at["lamp(Clone)"].x, 54.f);
        EXPECT_FLOAT_EQ(at["lamp(Clone)"].y, -2.f);
        EXPECT_FLOAT_EQ(at["star(Clone)"].x, 59.5f);
        EXPECT_FLOAT_EQ(at["star(Clone)"].y, 5.f);
        EXPECT_EQ(at.count("feature(Clone)"), show ? 1u : 0u);
        if (show) {
            // Half the segment's length plus 6 ahead of its position: 50 + 15 + 6 = 71.
            EXPECT_FLOAT_EQ(at["feature(Clone)"].x, 50.f + kSegmentLength * 0.5f + 6.f);
        } else {
            EXPECT_EQ(GM_Elements_Generator::objectCount, cursorBefore);  // cursor untouched
        }
    }
}

// A flipped house is turned round about the up axis and not mirrored, while a template of another
// name, like the barn, passes its flip on to the copy. The test calls createElement directly to
// look at one copy at a time.
TEST_F(DecorTest, HousesTurnRoundInsteadOfMirroring) {
    sprite("pic");
    for (const char* name : {"house1", "house2", "barn"}) writeTemplate(pictureTemplate(name));
    // A plain object takes the segment's place here. The component is added in code and no frame
    // is stepped afterwards, so the children come from the direct calls below.
    ASSERT_TRUE(load(json::array({cameraAndBody()[0], {{"name", "seg"}}}))) << loadError();
    engine::GameObject& host = *engine_->find("seg");
    auto& dress = host.addComponent<Show_Bg_Elements>();
    dress.isShow = false;
    const struct {
        const char* name;
        bool flipped;
        bool turned;      // the copy is turned half round about the up axis
        bool copyMirror;  // the copy's picture is mirrored
    } cases[] = {
        {"house1", true, true, false},   {"house2", true, true, false},
        {"house1", false, false, false}, {"barn", true, false, true},
        {"barn", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.flipped ? " flipped" : ""));
        const auto* t = engine_->content()->findTemplate(c.name);
        // Set again in each round, because createElement clears the flip of a house's template;
        // house1 is used both flipped and unflipped.
        t->editRootComponent<engine::SpriteRenderer>()->flipX = c.flipped;
        engine::GameObject* copy = dress.createElement(t, 3.f, -2.56f);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parent(), &host);
        EXPECT_EQ(turnedRound(*copy), c.turned);
        EXPECT_EQ(copy->getComponent<engine::SpriteRenderer>()->flipX, c.copyMirror);
        // The template keeps the flip it was last given: cleared for a house.
        EXPECT_EQ(templateFlip(c.name), c.flipped && !c.turned);
    }
}

// The drawing side of the turned houses: a rotation is split into whether the picture faces away
// and the angle it is drawn at about the view axis.
TEST(TurnedPictureTest, AHalfTurnAboutTheUpAxisDrawsMirroredNotUpsideDown) {
    // About the y axis this reverses x and keeps y, which on screen is a mirror image and not a
    // picture standing on its head.
    const engine::Quat halfTurn =
        glm::angleAxis(180.f * engine::kDegToRad, engine::Vec3(0.f, 1.f, 0.f));
    // The identity is written with its real part first. In the last row the right-hand factor acts
    // first: the picture is turned away, then rotated by 30, and the angle must come out as 30 and
    // not as -30 or 210.
    const struct {
        const char* what;
        engine::Quat q;
        bool turned;
        float angle;
    } cases[] = {
        {"none", engine::Quat(1.f, 0.f, 0.f, 0.f), false, 0.f},
        {"view axis 90", engine::rotationAboutViewAxis(90.f), false, 90.f},
        {"half turn", halfTurn, true, 0.f},
        {"half turn, then 30 about the view axis", engine::rotationAboutViewAxis(30.f) * halfTurn,
         true, 30.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::turnedAway(c.q), c.turned);
        EXPECT_NEAR(engine::drawnAngleAboutViewAxis(c.q), c.angle, 1e-3f);
    }
}

// Adds a pool of planet pictures to the scene and a segment that asks for one planet, so that each
// placed segment takes the next turn of the pool.
class PlanetTest : public DecorTest {
  protected:
    static constexpr float kOwnY = 10.f;  // the planet template's own height
    // `moving` false: the planets stand still, so their heights can be read.
    void buildSpace(const std::vector<std::string>& pictures, bool moving = true) {
        for (const auto& p : pictures) sprite(p);
        sprite("pic");
        writeTemplate({{"name", "planet"},
                       {"position", {0, kOwnY, 0}},
                       {"components",
                        {{{"type", "SpriteRenderer"}, {"sprite", {{"sprite", pictures[0]}}}},
                         {{"type", "Bg_Planet"}, {"enabled", moving}}}}});
        json images = json::array();
        for (const auto& p : pictures) images.push_back({{"sprite", p}});
        // showSpaceBgElement makes the segment ask for a planet, and the load checks then require
        // the GameManager_Space on the GameController object.
        buildScene({{"type", "Show_Bg_Elements"}, {"isShow", false}, {"showSpaceBgElement", true}},
                   json::array({{{"type", "GameManager_Space"},
                                 {"planetImgs", images},
                                 {"planetObj", templateRef("planet")}}}));
    }
    GameManager_Space& pool() {
        return *engine_->find("GameController")->getComponent<GameManager_Space>();
    }
};

TEST_F(PlanetTest, MoonAndEarthShowOnEveryThirdTurnAndStandAtWholeHeights) {
    buildSpace({"moon", "mars", "earth"}, false);
    // The pool was shuffled when the ride started; fix its order to follow the rule.
    auto& space = pool();
    // The shuffled list holds pointers to the sprites, so looking them up by name is enough to put
    // the same sprites back in a known order.
    std::map<std::string, const engine::Sprite*> byName;
    for (const auto* s : space.planetImgs) byName[s->name] = s;
    space.planetImgs = {byName["moon"], byName["mars"], byName["earth"]};
    // Whose turn it is (c: the picture at planetCount) and what shows: "moon" and "earth" on
    // their first, fourth ... turn; otherwise the next picture, even a moon after an earth.
    const struct {
        const char* comesUp;
        const char* shown;
    } expected[] = {
        {"moon", "moon"},   {"mars", "mars"}, {"earth", "earth"}, {"moon", "mars"},
        {"earth", "moon"},  {"mars", "mars"}, {"earth", "moon"},  {"mars", "mars"},
        {"earth", "earth"}, {"moon", "mars"}, {"earth", "moon"},  {"mars", "mars"},
    };
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        SCOPED_TRACE(n);
        const float segX = 40.f * static_cast<float>(n);
        engine::GameObject& seg = placeSegment(segX);
        const engine::GameObject* planet = seg.getComponent<Show_Bg_Elements>()->planetObject();
        ASSERT_NE(planet, nullptr);
        // The planet is renamed when it is placed, so the name does not end in "(Clone)" as it
        // does for the other decor.
        EXPECT_EQ(planet->name(), "planet0");
        EXPECT_EQ(planet->parent(), &seg);
        EXPECT_EQ(planet->getComponent<engine::SpriteRenderer>()->sprite->name, expected[n].shown);
        const engine::Vec3 p = planet->transform().position();
        EXPECT_FLOAT_EQ(p.x, segX);
        // The height goes by the picture whose turn it was and not by the one shown. At the fourth
        // segment mars is shown for a moon, so it stands at 1, 2 or 3 and not at mars's usual
        // height.
        const std::string up = expected[n].comesUp;
        if (up == "moon" || up == "earth") {
            EXPECT_TRUE(p.y == 1.f || p.y == 2.f || p.y == 3.f) << p.y;
        } else {
            // Other pictures add 1 to 2.98 to the template's own height: 10 gives 11 to 12.98. The
            // small margin allows for float rounding.
            EXPECT_GE(p.y, kOwnY + 1.f);
            EXPECT_LE(p.y, kOwnY + 2.98f + 1e-4f);
        }
    }
    // These count the turns and not the pictures shown. In the table moon comes up at rows 0, 3
    // and 9, and earth at rows 2, 4, 6, 8 and 10.
    EXPECT_EQ(Show_Bg_Elements::moonCount, 3);
    EXPECT_EQ(Show_Bg_Elements::earthCount, 5);
}

TEST_F(PlanetTest, SuccessivePlanetsBobRockAndPulseWithinTheirBounds) {
    // A single picture that is neither moon nor earth keeps the replacement rule out of this test.
    buildSpace({"mars"});
    std::vector<engine::GameObject*> planets;
    for (int n = 0; n < 4; ++n) {
        planets.push_back(placeSegment(40.f * static_cast<float>(n))
                              .getComponent<Show_Bg_Elements>()
                              ->planetObject());
    }
    std::vector<int> kinds;
    for (auto* p : planets) kinds.push_back(p->getComponent<Bg_Planet>()->kind());
    // The kind goes round in threes in the order of placing, so the fourth planet bobs like the
    // first.
    EXPECT_EQ(kinds, (std::vector<int>{Bg_Planet::Bob, Bg_Planet::Rock, Bg_Planet::Pulse,
                                       Bg_Planet::Bob}));

    // The starting height is partly random, so the range begins at the present position; the
    // planet's travel is checked and not where it hovers.
    float minY = planets[0]->transform().position().y, maxY = minY;
    float minScale = 1.f, maxScale = 1.f;
    float minAngle = 0.f, maxAngle = 0.f, minNum = 0.f, maxNum = 0.f;
    // At 1/60 of a second a frame, 600 frames are ten seconds, enough for each motion to reach
    // both of its ends.
    for (int frame = 0; frame < 600; ++frame) {
        engine_->step();
        minY = std::min(minY, planets[0]->transform().position().y);
        maxY = std::max(maxY, planets[0]->transform().position().y);
        float angle = planets[1]->transform().angleZ();
        // Brings the angle into the range around zero: 340 degrees becomes -20, and the minimum
        // below can then be compared with a negative bound.
        if (angle > 180.f) angle -= 360.f;
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
        const float num = planets[1]->getComponent<Bg_Planet>()->phase();
        minNum = std::min(minNum, num);
        maxNum = std::max(maxNum, num);
        minScale = std::min(minScale, planets[2]->transform().localScale().x);
        maxScale = std::max(maxScale, planets[2]->transform().localScale().x);
    }
    const float frameStep = 1.f / 60.f;
    // Bob: swinging a unit up and down.
    EXPECT_NEAR(maxY - minY, 1.f, frameStep * 2.f);
    // Rock: the phase swings between -0.05 and 0.02; the planet from -20 to +50 degrees.
    EXPECT_NEAR(minNum, -0.05f, 0.001f);
    EXPECT_NEAR(maxNum, 0.02f, 0.001f);
    EXPECT_NEAR(minAngle, -20.f, 1.f);
    EXPECT_NEAR(maxAngle, 50.f, 1.f);
    // Pulse: between 0.8 and 1 (one step of 0.005 past either end at most).
    EXPECT_NEAR(minScale, 0.8f, 0.0051f);
    EXPECT_NEAR(maxScale, 1.f, 0.0051f);
    // The tolerance above would accept a pulse that turned back at 0.805; this bound makes sure
    // that the scale really gets down to 0.8.
    EXPECT_LT(minScale, 0.801f);
}

// The object's x is the hill's position plus 30 plus the x written in the object's own template.
// Its y is the listed height in world terms: the hills stand at -3, and that does not enter the
// result.
TEST_F(DecorTest, HillPlacesOneOfItsObjectsThirtyAheadAtItsHeight) {
    // For the first hill, at 5, the flag lands at 5 + 30 - 28 = 7, the rocket at 9 and the dish at
    // 8. Heights and own positions all differ, so a mix-up between the entries would show.
    const struct {
        const char* name;
        float ownX;
        float y;
    } objects[] = {{"flag", -28.f, -1.5f}, {"rocket", -26.f, -1.25f}, {"dish", -27.f, -1.75f}};
    json objs = json::array();
    for (const auto& o : objects) {
        writeTemplate({{"name", o.name}, {"position", {o.ownX, 0, 0}}});
        objs.push_back({{"obj", templateRef(o.name)}, {"y", o.y}});
    }
    writeTemplate(
        {{"name", "hill"}, {"components", {{{"type", "Hill_set_Objects"}, {"objs", objs}}}}});
    // The decor row plays no part here; the call gives the test a loaded scene, and it has to
    // follow the writing of the hill's templates.
    buildScene(decorRow());
    std::set<std::string> seen;
    for (int n = 0; n < 30; ++n) {
        SCOPED_TRACE(n);
        const float hillX = 5.f + 100.f * static_cast<float>(n);
        engine::GameObject& hill =
            engine_->instantiate(*engine_->content()->findTemplate("hill"), {hillX, -3.f, 0.f});
        engine_->step();
        const auto placed = childrenOf(hill);
        ASSERT_EQ(placed.size(), 1u);
        const engine::GameObject* on = placed[0];
        EXPECT_EQ(on, hill.getComponent<Hill_set_Objects>()->placed());
        bool known = false;
        for (const auto& o : objects) {
            if (on->name() != std::string(o.name) + "(Clone)") continue;
            known = true;
            seen.insert(o.name);
            EXPECT_FLOAT_EQ(on->transform().position().x, hillX + 30.f + o.ownX);
            EXPECT_FLOAT_EQ(on->transform().position().y, o.y);
        }
        // A child matching none of the three names would skip the position checks above, so the
        // match itself has to be checked.
        EXPECT_TRUE(known) << on->name();
    }
    // Over thirty hills each of the three objects has been chosen at least once.
    EXPECT_EQ(seen.size(), 3u);
}

// What a decor component needs is named at load: file, object, component and field.
TEST_F(DecorTest, MissingPiecesAreRefusedAtLoadWithTheirField) {
    sprite("pic");
    for (int k = 0; k < 6; ++k) writeTemplate(pictureTemplate("d" + std::to_string(k)));
    // Has no renderer, for the decor case that lacks a picture. stillPlanet, after it, has a
    // picture but no Bg_Planet and serves the last case.
    writeTemplate({{"name", "bare"}});
    writeTemplate(
        {{"name", "stillPlanet"},
         {"components", {{{"type", "SpriteRenderer"}, {"sprite", {{"sprite", "pic"}}}}}}});
    // Each row has one mistake, the component that must be named and a piece of the message.
    // Indexes in field names count from zero, so bg_obj[1] is the second template in the list.
    const struct {
        const char* what;
        json dress;  // the segment's Show_Bg_Elements
        json host;   // extra components of the "GameController" object
        const char* component;
        const char* expected;
    } cases[] = {
        {"odd decor",
         {{"bg_obj", templateRefs({"d0", "d1", "d2"})}, {"xPosition", {1, 2, 3}}},
         json::array(),
         "Show_Bg_Elements",
         "field \"bg_obj\": 3 templates"},
        {"too few offsets",
         {{"bg_obj", templateRefs({"d0", "d1"})}, {"xPosition", {1}}},
         json::array(),
         "Show_Bg_Elements",
         "field \"xPosition\": 1 offsets for 2"},
        {"decor without a picture",
         {{"bg_obj", templateRefs({"d0", "bare"})}, {"xPosition", {1, 2}}},
         json::array(),
         "Show_Bg_Elements",
         "field \"bg_obj[1]\": template \"bare\" has no SpriteRenderer"},
        {"fixed element unset",
         {{"eLements", {{{"obj", nullptr}, {"x", 1}, {"y", 1}}}}},
         json::array(),
         "Show_Bg_Elements",
         "field \"eLements[0].obj\": no template set"},
        {"planet without a pool",
         {{"isShow", false}, {"showSpaceBgElement", true}},
         json::array(),
         "GameController",
         "needs a GameManager_Space"},
        {"featured element without a sequence",
         {{"isShow", true}},
         json::array(),
         "GameController",
         "needs a GM_Elements_Generator"},
        {"pool without pictures",
         {{"isShow", false}},
         json::array({{{"type", "GameManager_Space"}, {"planetObj", templateRef("d0")}}}),
         "GameManager_Space",
         "field \"planetImgs\": needs at least one picture"},
        {"planet that does not move",
         {{"isShow", false}},
         json::array({{{"type", "GameManager_Space"},
                       {"planetImgs", {{{"sprite", "pic"}}}},
                       {"planetObj", templateRef("stillPlanet")}}}),
         "GameManager_Space",
         "template \"stillPlanet\" has no Bg_Planet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is const, so the component's type is added to a copy. The segment is then
        // written over the one of the previous round.
        json dress = c.dress;
        dress["type"] = "Show_Bg_Elements";
        segment("seg", kSegmentLength, {dress});
        segment("EndPlatform", kSegmentLength);
        json components = c.host;
        // The controller is filled in completely and with templates that exist, so the mistake in
        // the row is the one the load can complain about. It is what ties the segment to the
        // scene, as its lists refer to "seg".
        components.push_back(
            {{"type", "GameController"},
             {"common_bg", templateRefs({"seg"})},
             {"oneTime_bg", templateRefs({"seg"})},
             {"pair_bg", {{{"one", templateRef("seg")}, {"two", templateRef("seg")}}}},
             {"lastBg", templateRef("seg")},
             {"EndplatForm", templateRef("EndPlatform")}});
        json objects = cameraAndBody();
        objects.push_back({{"name", "GameController"}, {"components", components}});
        // A template's mistake stops the content as it loads, a scene's the scene.
        std::string error = contentError(objects);
        // With no complaint about the content, the mistake must be one that shows with the scene,
        // and then loading has to fail. A row that loaded cleanly would be caught here.
        if (error.empty()) {
            EXPECT_FALSE(load(objects));
            error = loadError();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("component \"" + std::string(c.component) + "\""), std::string::npos)
            << error;
        // Show_Bg_Elements sits in the segment's template, so its mistakes are reported there; the
        // other components belong to the scene. A missing pool or generator is asked for by the
        // segment but blamed on the scene's GameController, where the component would have to be
        // added.
        const bool inTemplate = std::string(c.component) == "Show_Bg_Elements";
        EXPECT_NE(error.find(inTemplate ? "templates/seg.json: object \"seg\""
                                        : "scenes/Ride.json: object \"GameController\""),
                  std::string::npos)
            << error;
    }
}

}  // namespace
