// The shipped list-based rides dressed in full: every segment of a ride laid out, the decor on
// the ground line, and nothing standing on a signal, a bridge over a gorge or the station; the
// space ride's planets and its way in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/assets.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ride/back_ground.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/game_manager_space.h"
#include "ride/show_bg_elements.h"
#include "tests/support/temp_dir.h"
#include "train/smooth_follow_2d_camera.h"
#include "train/train_singnal.h"

namespace {

// The height at which decor has to touch the ground; the tests compare the foot of a picture with
// it, not the object's own position.
constexpr float kGroundLine = -3.5f;

struct Span {
    float from = 0.f;
    float to = 0.f;
    // Spans that merely touch do not overlap, but a span of no width that lies inside another one
    // does. This matters for objects without a picture.
    bool overlaps(const Span& o) const { return from < o.to && o.from < to; }
};

// Where a picture stands across x, and the height of its foot.
Span widthOf(const engine::GameObject& o) {
    const auto* r = o.getComponent<engine::SpriteRenderer>();
    const float x = o.transform().position().x;
    if (r == nullptr || r->sprite == nullptr) return {x, x};
    const float w = r->worldSize().x;
    // The pivot is a fraction of the picture's width. With a pivot of 0.5, a picture 4 wide at x =
    // 10 covers 8 to 12; an object without a picture shrinks to the point where it stands.
    const float left = x - r->sprite->pivot.x * w;
    return {left, left + w};
}

float footOf(const engine::GameObject& o) {
    const auto* r = o.getComponent<engine::SpriteRenderer>();
    const float y = o.transform().position().y;
    if (r == nullptr || r->sprite == nullptr) return y;
    // The pivot is counted from the bottom edge: at y = -2.5, a picture 2 high with a pivot of 0.5
    // has its foot at -3.5.
    return y - r->sprite->pivot.y * r->worldSize().y;
}

// Takes the name of a ride scene as its parameter. A test first calls layOutRide(), which builds
// the ride and remembers its controller, and then looks at the finished segments and their
// children.
class ShippedDecorTest : public ::testing::TestWithParam<const char*> {
  protected:
    ShippedDecorTest() {
        registerGameComponents(engine::content::ComponentRegistry::global());
        GameStatics::resetAll();
        engine::EngineConfig config;
        config.contentDir = std::string(TK_SOURCE_DIR) + "/content";
        config.dataDir = dir_ / "data";
        config.seed = 7;
        engine_ = std::make_unique<engine::Engine>(config);
    }
    ~ShippedDecorTest() override {
        engine_.reset();
        GameStatics::resetAll();
    }
    // Lays out the whole ride: the camera runs ahead and the live-segment budget is lifted, so
    // every entry of the list and the end platform are placed without the train.
    void layOutRide(const std::string& scene) {
        ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
        ASSERT_TRUE(engine_->scenes().loadSceneNow(scene));
        auto* controller = engine_->find("GameController")->getComponent<GameController>();
        ASSERT_NE(controller, nullptr);
        engine::GameObject* camera = engine_->find("Main Camera");
        // Left on, the camera script could move the camera as well and undo the steps made by hand
        // below.
        camera->getComponent<SmoothFollow2DCamera>()->setEnabled(false);  // moved by hand
        for (int frame = 0; frame < 5000 && !controller->endPlatformShown(); ++frame) {
            // Cleared before every step and not just once, so that segments placed in earlier
            // frames do not count against the budget.
            GameManager::bg_clone_count = 0;
            engine::Vec3 p = camera->transform().position();
            // The camera moves one unit per frame. The loop allows 5000 frames, and the assertion
            // after it catches a ride whose end platform does not come up by then.
            camera->transform().setPosition({p.x + 1.f, p.y, p.z});
            engine_->step();
        }
        ASSERT_TRUE(controller->endPlatformShown());
        engine_->step();  // the last segments dress themselves
        // keptClear() reads this pointer, so it can be used only after a ride has been laid out.
        controller_ = controller;
    }
    std::vector<engine::GameObject*> segments() const {
        std::vector<engine::GameObject*> out;
        for (auto* o : engine_->objects()) {
            // A segment is an object at the top level that carries BackGround; requiring no parent
            // keeps out anything nested inside a segment.
            if (!o->destroyed() && o->parent() == nullptr && o->getComponent<BackGround>()) {
                out.push_back(o);
            }
        }
        return out;
    }
    std::vector<engine::GameObject*> childrenOf(const engine::GameObject& parent) const {
        std::vector<engine::GameObject*> out;
        for (auto* o : engine_->objects()) {
            // Direct children only; parts further down are not returned.
            if (!o->destroyed() && o->parent() == &parent) out.push_back(o);
        }
        return out;
    }
    // No decor may stand here: the bridges over a gorge, the station and the end platform.
    bool keptClear(const engine::GameObject& segment) const {
        const std::string name = segment.name();
        // Copies are recognised by the template's name with "(Clone)" added. A ride may do without
        // lastBg, hence the null check, whereas EndplatForm must be set.
        if (controller_->lastBg != nullptr && name == controller_->lastBg->name() + "(Clone)") {
            return true;
        }
        if (name == controller_->EndplatForm->name() + "(Clone)") return true;
        const auto* r = segment.getComponent<engine::SpriteRenderer>();
        // True when the picture's name begins with "bridge": rfind with position 0 can match only
        // at the start.
        return r != nullptr && r->sprite != nullptr && r->sprite->name.rfind("bridge", 0) == 0;
    }

    tk_test::TempDir dir_{"shipped-decor"};
    std::unique_ptr<engine::Engine> engine_;
    GameController* controller_ = nullptr;
};

// First collects the stretch of track that each signal takes up, then goes through what was placed
// on each segment and compares the two.
TEST_P(ShippedDecorTest, DecorStandsOnTheGroundLineAndNothingStandsOnSignalsBridgesOrTheStation) {
    layOutRide(GetParam());
    std::vector<Span> signals;
    for (auto* o : engine_->objects()) {
        if (o->getComponent<TrainSingnal>() == nullptr) continue;
        // The stretch starts as the signal's own x and is widened to the positions of its
        // children, not to their pictures; the margin of 0.8 on each side makes up for that. A
        // signal at 10 with children at 9.5 and 11 keeps 8.7 to 11.8 free.
        Span s{o->transform().position().x, o->transform().position().x};
        for (auto* c : childrenOf(*o)) {
            s.from = std::min(s.from, c->transform().position().x);
            s.to = std::max(s.to, c->transform().position().x);
        }
        signals.push_back({s.from - 0.8f, s.to + 0.8f});
    }
    int decor = 0;
    for (auto* segment : segments()) {
        SCOPED_TRACE(segment->name() + " at " + std::to_string(segment->transform().position().x));
        const bool clear = keptClear(*segment);
        for (auto* placed : childrenOf(*segment)) {
            // Copies made during the ride have "(Clone)" in their names; the parts that belong to
            // the segment's own template do not and may stand anywhere.
            if (placed->name().find("(Clone)") == std::string::npos) continue;  // its own parts
            SCOPED_TRACE(placed->name());
            const float y = placed->transform().position().y;
            // An exact comparison on purpose: decor is recognised by being put at this very
            // height. Decor placed even slightly off it would drop out of the count and of the
            // ground check.
            const bool isDecor = y == Show_Bg_Elements::kDecorHeight;
            if (isDecor) {
                ++decor;
                EXPECT_NEAR(footOf(*placed), kGroundLine, 0.25f) << "decor stands on the ground";
            }
            // Things standing on the ground (not the sky's planets, stars and flyers).
            if (y >= 0.f) continue;
            EXPECT_FALSE(clear) << "stands on a bridge, the station or the end platform";
            for (const Span& s : signals) {
                EXPECT_FALSE(widthOf(*placed).overlaps(s))
                    << "stands on the signal at " << s.from << " ... " << s.to;
            }
        }
    }
    // Without this count the test would also pass on a ride that had no decor at all, because the
    // checks in the loop would then have nothing to look at.
    EXPECT_GT(decor, 20) << "the ride's segments carry their decor rows";
}

INSTANTIATE_TEST_SUITE_P(ListRides, ShippedDecorTest, ::testing::Values("TrainS1", "TrainS3"));

// Not a parameterised test, so it names its scene itself and must not use GetParam().
TEST_F(ShippedDecorTest, SpaceRideShowsPlanetsFromItsPoolAndIsReachedAndLeftByButtons) {
    layOutRide("TrainS3");
    auto* space = engine_->find("GameController")->getComponent<GameManager_Space>();
    ASSERT_NE(space, nullptr);
    std::vector<std::string> pictures;
    // The names of the pool's pictures, gathered once: the pool must contain "moon" and "earth",
    // and each planet found below must show one of its pictures.
    for (const auto* s : space->planetImgs) pictures.push_back(s->name);
    for (const char* name : {"moon", "earth"}) {
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), name), pictures.end()) << name;
    }
    int planets = 0;
    for (auto* o : engine_->objects()) {
        if (o->destroyed() || o->name() != "planet0") continue;
        ++planets;
        const auto* r = o->getComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), r->sprite->name), pictures.end());
        // That is above y = -0.5.
        EXPECT_GT(o->transform().position().y, kGroundLine + 3.f) << "in the sky";
    }
    // Keeps the loop above from passing on a ride without planets.
    EXPECT_GE(planets, 5);
    // The end menu leads to a replay of this ride, to the selection screen and home.
    const struct {
        const char* button;
        const char* arg;
    } wiring[] = {{"replayBtn", "TrainS3"}, {"backBtn", "SelectionScreen"}, {"homeBtn", "Home"}};
    for (const auto& w : wiring) {
        SCOPED_TRACE(w.button);
        engine::GameObject* o = nullptr;
        // Goes through the whole object list and keeps the last object of that name, so a button
        // is found without regard to whether its menu is showing.
        for (auto* candidate : engine_->objects()) {
            if (candidate->name() == w.button) o = candidate;
        }
        ASSERT_NE(o, nullptr);
        const auto& calls = o->getComponent<engine::Button>()->onClick;
        ASSERT_EQ(calls.size(), 1u);
        // Compares the description of the call, that is its method, argument and target object, so
        // the wiring is checked without firing the button and leaving the ride.
        EXPECT_EQ(calls[0].describe(),
                  std::string("MenuScript.LoadScene(\"") + w.arg + "\") on \"Menu\"");
    }
    // The selection screen has a picture button into it.
    ASSERT_TRUE(engine_->scenes().loadSceneNow("SelectionScreen"));
    int into = 0;
    for (auto* o : engine_->objects()) {
        const auto* button = o->getComponent<engine::Button>();
        // Objects without a button, and buttons without a call, are passed over; looking at the
        // first call of an empty list would be out of range.
        if (button == nullptr || button->onClick.empty()) continue;
        if (button->onClick[0].describe() != "MenuScript.LoadScene(\"TrainS3\") on \"Menu\"") {
            continue;
        }
        ++into;
        const auto* image = o->getComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->name, "ride_space");
    }
    // Exactly one way in: the count catches a missing button as well as a doubled one.
    EXPECT_EQ(into, 1);
}

}  // namespace
