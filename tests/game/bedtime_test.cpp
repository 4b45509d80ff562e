// Bedtime: with the play time up, a ride that reaches its end platform ends with the train
// asleep in the station (no party, no way on for the child, the scene still alive), and the next
// ride, from the station or the selection screen, waits for a grown-up to pass the gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/bedtime.h"
#include "app/game_statics.h"
#include "app/menu_script.h"
#include "app/parents_corner.h"
#include "app/play_clock.h"
#include "app/ride_celebration.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "ride/game_manager.h"
#include "tests/game/corner_fixture.h"
#include "train/plat_form.h"

namespace {

using tk_test::CornerFixture;

class BedtimeTest : public CornerFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    // The ride's buttons a child could press (outside the bedtime's own panel).
    std::vector<std::string> rideButtonsShown() const {
        std::vector<std::string> shown;
        for (engine::GameObject* o : engine_->objects()) {
            if (!o->activeInHierarchy() || o->getComponent<engine::Button>() == nullptr) continue;
            shown.push_back(o->name());
        }
        return shown;
    }
    void arrive() {
        PlatForm::trainArrived = true;
        GameManager::isEnd = true;
        engine_->step();
    }
    engine::Animator& driver() const {
        return *engine_->findComponent<RideCelebration>()->driver.get();
    }
};

TEST_P(BedtimeTest, WithThePlayTimeUpTheTrainSleepsInTheStationUntilAGrownUpComes) {
    launch(GetParam());
    const engine::Color daySky = engine_->mainCamera()->backgroundColor;
    playTimeUp();
    runFor(1.f);
    // Mid ride nothing changes: the ride goes on to its end platform.
    EXPECT_EQ(engine_->findComponent<Bedtime>(), nullptr);
    EXPECT_FALSE(PlayClock::asleep);
    ASSERT_FALSE(rideButtonsShown().empty());

    arrive();
    engine_->step();
    auto* bedtime = engine_->findComponent<Bedtime>();
    ASSERT_NE(bedtime, nullptr);
    EXPECT_TRUE(PlayClock::asleep);
    EXPECT_TRUE(engine_->findComponent<RideCelebration>()->bedtime());
    EXPECT_FALSE(engine_->findComponent<RideCelebration>()->celebrated());
    // Night falls at once; the driver yawns once the train stands (here, with no end platform
    // to stop at, after the longest run-in) and then sleeps.
    runFor(Bedtime::kDuskSeconds);
    EXPECT_EQ(engine_->mainCamera()->backgroundColor, bedtime->nightSky);
    EXPECT_NE(driver().currentState(), Bedtime::kYawnClip);
    runFor(Bedtime::kLongestRunIn - Bedtime::kDuskSeconds + 0.2f);
    EXPECT_EQ(driver().currentState(), Bedtime::kYawnClip);
    runFor(Bedtime::kYawnSeconds + 0.2f);
    EXPECT_NE(engine_->find("Zzz"), nullptr);
    // Only the grown-up icon is left; the end menu (5 s after the arrival) was put away too.
    EXPECT_TRUE(rideButtonsShown().empty());
    EXPECT_EQ(engine_->scenes().activeSceneName(), GetParam());
    engine::GameObject* icon = engine_->find("GrownUp");
    ASSERT_NE(icon, nullptr);

    // A wrong answer leaves the train asleep.
    tap(*icon);
    answerGate(false);
    EXPECT_TRUE(PlayClock::asleep);
    EXPECT_NE(engine_->findComponent<Bedtime>(), nullptr);

    // A passed gate wakes it: buttons, day and the play time come back, and the corner opens.
    tap(*icon);
    answerGate(true);
    engine_->step();
    EXPECT_FALSE(PlayClock::asleep);
    EXPECT_EQ(engine_->findComponent<Bedtime>(), nullptr);
    EXPECT_FALSE(PlayClock::limitReached(*engine_));
    EXPECT_EQ(engine_->mainCamera()->backgroundColor, daySky);
    EXPECT_NE(engine_->findComponent<ParentsCorner>(), nullptr);
    // The ride's own end (its menu) as the ride left it meanwhile.
    const auto shown = rideButtonsShown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "backBtn"), shown.end());
    if (std::string(GetParam()) == "TrainS1") {
        EXPECT_EQ(std::find(shown.begin(), shown.end(), "homeBtn"), shown.end());
    }
}

TEST_P(BedtimeTest, WithoutALimitTheRideCelebratesAsEver) {
    launch(GetParam());
    runFor(1.f);
    arrive();
    runFor(1.f);
    EXPECT_EQ(engine_->findComponent<Bedtime>(), nullptr);
    EXPECT_TRUE(engine_->findComponent<RideCelebration>()->celebrated());
    EXPECT_FALSE(PlayClock::asleep);
}

TEST_P(BedtimeTest, PlayTimeRunningOutAfterTheArrivalStillEndsInBed) {
    launch(GetParam());
    arrive();
    runFor(2.f);
    ASSERT_TRUE(engine_->findComponent<RideCelebration>()->celebrated());
    playTimeUp();
    engine_->step();
    EXPECT_NE(engine_->findComponent<Bedtime>(), nullptr);
    runFor(6.f);
    EXPECT_TRUE(rideButtonsShown().empty());
}

TEST_P(BedtimeTest, ATrainLeftAsleepStillWaitsForAGrownUpAfterARelaunch) {
    launch(GetParam());
    playTimeUp();
    arrive();
    engine_->step();
    ASSERT_TRUE(PlayClock::asleep);
    // The app closed with the train asleep and opened again: a fresh play time, but no ride
    // until a grown-up passes the gate.
    GameStatics::resetAll();
    launch("SelectionScreen");
    EXPECT_TRUE(PlayClock::asleep);
    engine_->findComponent<MenuScript>()->LoadScene(GetParam());
    engine_->step();
    ASSERT_NE(gate(), nullptr);
    answerGate(true);
    EXPECT_EQ(engine_->scenes().activeSceneName(), GetParam());
    EXPECT_FALSE(PlayClock::asleep);
    GameStatics::resetAll();
    launch("SelectionScreen");
    EXPECT_FALSE(PlayClock::rideNeedsGrownUp(*engine_));
}

INSTANTIATE_TEST_SUITE_P(Rides, BedtimeTest, ::testing::Values("TrainS2", "TrainS1"));

// The next ride waits for a grown-up, whichever way it is asked for.
struct NextRideCase {
    const char* from;
    const char* how;  // "menu": MenuScript.LoadScene, "gm": GameManager.LoadScene
    const char* arg;
    const char* opens;
    bool gated;
};

class NextRideTest : public CornerFixture, public ::testing::WithParamInterface<NextRideCase> {
  protected:
    void ask(const NextRideCase& c) {
        if (std::string(c.how) == "menu") {
            engine_->findComponent<MenuScript>()->LoadScene(c.arg);
        } else {
            engine_->findComponent<GameManager>()->LoadScene(c.arg);
        }
        engine_->step();
    }
};

TEST_P(NextRideTest, OnceThePlayTimeIsUpARideOpensOnlyAfterAPassedGate) {
    const NextRideCase c = GetParam();
    launch(c.from);
    playTimeUp();
    ask(c);
    if (!c.gated) {
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(engine_->scenes().activeSceneName(), c.opens);
        return;
    }
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(engine_->scenes().activeSceneName(), c.from);
    answerGate(false);
    EXPECT_EQ(engine_->scenes().activeSceneName(), c.from);
    EXPECT_TRUE(PlayClock::limitReached(*engine_));

    ask(c);
    answerGate(true);
    EXPECT_EQ(engine_->scenes().activeSceneName(), c.opens);
    EXPECT_FALSE(PlayClock::limitReached(*engine_));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NextRideTest,
    ::testing::Values(NextRideCase{"SelectionScreen", "menu", "TrainS2", "TrainS2", true},
                      NextRideCase{"SelectionScreen", "menu", "TrainS1", "TrainS1", true},
                      NextRideCase{"TrainS1", "menu", "TrainS1", "TrainS1", true},
                      NextRideCase{"TrainS2", "gm", "reply", "TrainS2", true},
                      NextRideCase{"TrainS1", "menu", "SelectionScreen", "SelectionScreen", false},
                      NextRideCase{"TrainS2", "gm", "back", "Home", false},
                      NextRideCase{"SelectionScreen", "menu", "Home", "Home", false}));

}  // namespace
