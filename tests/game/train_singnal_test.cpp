// The signal hold: which entering objects start it, one 8-second hold per passage of the train,
// and the clearing, which leaves the end flags up once the train has reached the end platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/log.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "tests/game/train_world.h"
#include "train/over_head_dino.h"
#include "train/plat_form.h"
#include "train/train_singnal.h"

namespace tk_test {
namespace {

class TrainSingnalTest : public TrainWorld {
  protected:
    TrainSingnalTest() {
        signal = &makeSignal("Signal", {0.f, 0.f});
        anime = signal->anime.get();
        audio = signal->audio.get();
        e.events().destroyed = [this](const engine::GameObject& o) {
            if (o.name() == "stop") ++stopDestroyed;
        };
    }

    // A signal with a 2 x 10 trigger area, its stop object, animator and silent sound.
    TrainSingnal& makeSignal(const std::string& name, engine::Vec2 at) {
        engine::GameObject& s = area(name, at, {2.f, 10.f});
        engine::GameObject& stopObj = object("stop", {at.x + 1.f, at.y});
        stopObj.setParent(&s);
        engine::Engine::BuildScope scope(e);
        s.addComponent<engine::Animator>();
        s.addComponent<engine::AudioSource>().playOnAwake = false;
        auto& made = s.addComponent<TrainSingnal>();
        made.stop = stopObj.ref();
        made.anime = s.getComponentRef<engine::Animator>();
        made.audio = s.getComponentRef<engine::AudioSource>();
        return made;
    }

    // Steps until `done` holds (or `limit` seconds pass); returns the game time it first held.
    template <class F>
    double timeWhen(F done, float limit = 20.f) {
        const double until = now() + limit;
        while (!done() && now() < until) e.step(kDt);
        return now();
    }

    engine::Animator* anime = nullptr;
    engine::AudioSource* audio = nullptr;
    TrainSingnal* signal = nullptr;
    int stopDestroyed = 0;
};

TEST_F(TrainSingnalTest, BodiesOfOnePassageShareOneHold) {
    engine::LogCapture log;
    engine::GameObject& first = mover("body", "body", {-20.f, 0.f});
    engine::GameObject& second = mover("car", "body", {-30.f, 3.f});
    runFor(1.f);

    moveTo(first, {0.f, 0.f});
    const double firstEntry = timeWhen([] { return GameManager::isEnd; });
    EXPECT_TRUE(GameController::isShowMenu);
    EXPECT_TRUE(log.contains("ENter=body"));
    EXPECT_EQ(log.count("ENter time"), 1);
    EXPECT_TRUE(signal->passing());

    // The car following 2 s later is part of the same passage: no hold of its own.
    runFor(2.f);
    moveTo(second, {0.f, 3.f});
    runFor(0.5f);
    EXPECT_EQ(log.count("ENter time"), 1);

    // The hold clears 8 s after the first entry, once.
    const double cleared = timeWhen([&] { return anime->triggerCount("isClick") == 1; });
    EXPECT_NEAR(cleared - firstEntry, 8.0, kDt + 1e-3);
    e.step(kDt);  // the stop object goes at the end of the frame
    EXPECT_FALSE(GameManager::isEnd);
    EXPECT_FALSE(GameController::isShowMenu);
    EXPECT_EQ(audio->playCount(), 1);
    EXPECT_EQ(stopDestroyed, 1);
    EXPECT_EQ(e.find("stop"), nullptr);
    runFor(4.f);
    EXPECT_EQ(anime->triggerCount("isClick"), 1);
    EXPECT_EQ(log.count("Signal cleared"), 1);
    EXPECT_FALSE(GameManager::isEnd);

    // Once the whole train is past the area, the signal holds the next passage again.
    EXPECT_TRUE(signal->passing());
    moveTo(first, {5.f, 0.f});
    moveTo(second, {6.f, 3.f});
    runFor(0.2f);
    EXPECT_FALSE(signal->passing());
    moveTo(first, {0.f, 0.f});
    timeWhen([] { return GameManager::isEnd; });
    EXPECT_EQ(log.count("ENter time"), 2);
}

// A hold that ends after the train reached the end platform leaves the end flags up; one that
// ends before it clears them.
struct ClearCase {
    bool arrivedBeforeTheHoldEnds;
    bool flagsAfter;
    const char* logged;
};

class SignalClearAtTheEndTest : public TrainSingnalTest,
                                public ::testing::WithParamInterface<ClearCase> {};

TEST_P(SignalClearAtTheEndTest, ClearingFollowsTheArrival) {
    const ClearCase& c = GetParam();
    engine::LogCapture log;
    engine::GameObject& body = mover("body", "body", {-20.f, 0.f});
    runFor(0.5f);
    moveTo(body, {0.f, 0.f});
    timeWhen([] { return GameManager::isEnd; });
    runFor(3.f);
    PlatForm::trainArrived = c.arrivedBeforeTheHoldEnds;
    timeWhen([&] { return anime->triggerCount("isClick") == 1; });
    e.step(kDt);
    EXPECT_EQ(GameManager::isEnd, c.flagsAfter);
    EXPECT_EQ(GameController::isShowMenu, c.flagsAfter);
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    EXPECT_EQ(stopDestroyed, 1);  // the signal clears either way
}

INSTANTIATE_TEST_SUITE_P(Arrival, SignalClearAtTheEndTest,
                         ::testing::Values(ClearCase{false, false, "Signal cleared"},
                                           ClearCase{true, true,
                                                     "Signal cleared; the ride's end goes on"}));

TEST_F(TrainSingnalTest, FlagsStayUpThroughoutTheHold) {
    engine::GameObject& body = mover("body", "body", {-20.f, 0.f});
    runFor(0.5f);
    moveTo(body, {0.f, 0.f});
    timeWhen([] { return GameManager::isEnd; });
    // The list-based builder must never see isEnd without isShowMenu during a hold.
    for (int frame = 0; frame < 7.5f / kDt; ++frame) {
        e.step(kDt);
        ASSERT_TRUE(GameManager::isEnd);
        ASSERT_TRUE(GameController::isShowMenu);
    }
    EXPECT_EQ(anime->triggerCount("isClick"), 0);
    EXPECT_NE(e.find("stop"), nullptr);
}

// Which entering objects the signal (tag "body") and the overhead figure (name "body") react to.
struct EntryCase {
    const char* name;
    const char* tag;
    bool signalHolds;
    bool figureWakes;
};

TEST_F(TrainSingnalTest, SignalTestsTheTagAndTheOverheadFigureTheName) {
    const std::vector<EntryCase> cases = {
        {"body", "body", true, true},         {"car", "body", true, false},
        {"body", "Untagged", false, true},    {"car", "Untagged", false, false},
        {"body(Clone)", "body", true, false},
    };
    float x = 100.f;
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " tagged " + c.tag);
        engine::LogCapture log;
        GameManager::isEnd = false;
        GameController::isShowMenu = false;
        x += 100.f;
        // A fresh signal and figure side by side, far from the others.
        engine::GameObject& s = makeSignal("S", {x, 0.f}).gameObject();
        engine::GameObject& f = area("Figure", {x, 0.f}, {2.f, 10.f});
        engine::GameObject& left = object("L", {x - 10.f, 0.f});
        engine::GameObject& right = object("R", {x + 10.f, 0.f});
        auto& figure = f.addComponent<OverHeadDino>();
        figure.leftObj = left.ref();
        figure.rightObj = right.ref();
        engine::GameObject& visitor = mover(c.name, c.tag, {x - 50.f, 0.f});
        e.step(kDt);
        moveTo(visitor, {x, 0.f});
        runFor(0.2f);
        EXPECT_EQ(GameManager::isEnd, c.signalHolds);
        EXPECT_EQ(GameController::isShowMenu, c.signalHolds);
        EXPECT_EQ(log.contains("ENter time"), c.signalHolds);
        EXPECT_EQ(figure.near(), c.figureWakes);
        e.destroy(s);
        e.destroy(f);
        e.destroy(visitor);
        e.step(kDt);
    }
}

}  // namespace
}  // namespace tk_test
