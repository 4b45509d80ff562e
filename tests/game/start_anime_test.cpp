// Eye blinking: the schedule's rhythm, a late figure's first change, sleeping and waking.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animator.h"
#include "tests/game/train_world.h"
#include "train/start_anime.h"

namespace tk_test {
namespace {

class StartAnimeTest : public TrainWorld {
  protected:
    struct Change {
        double at;
        bool closed;
    };

    Start_anime& figure(float openTime, float closedTime) {
        engine::GameObject& f = object("dino");
        anime = &f.addComponent<engine::Animator>();
        auto& blink = f.addComponent<Start_anime>();
        blink.eyesOpenTime = openTime;
        blink.eyesClosedTime = closedTime;
        return blink;
    }

    // The eye changes over the next `seconds`, from the animator's triggers.
    std::vector<Change> record(float seconds) {
        std::vector<Change> changes;
        int closes = anime->triggerCount("isStart");
        int opens = anime->triggerCount("isBack");
        const double until = now() + seconds;
        while (now() < until) {
            e.step(kDt);
            const int c = anime->triggerCount("isStart");
            const int o = anime->triggerCount("isBack");
            if (c > closes) changes.push_back({now(), true});
            if (o > opens) changes.push_back({now(), false});
            EXPECT_LE(c - closes + o - opens, 1) << "two changes in one frame at " << now();
            closes = c;
            opens = o;
        }
        return changes;
    }

    engine::Animator* anime = nullptr;
};

TEST_F(StartAnimeTest, DrawsItsDurationsAtWake) {
    engine::GameObject& f = object("dino");
    f.addComponent<engine::Animator>();
    const auto& blink = f.addComponent<Start_anime>();
    EXPECT_GE(blink.eyesOpenTime, 1.5f);
    EXPECT_LE(blink.eyesOpenTime, 2.5f);
    EXPECT_GE(blink.eyesClosedTime, 0.15f);
    EXPECT_LE(blink.eyesClosedTime, 0.25f);
    EXPECT_TRUE(blink.blinking());
    EXPECT_EQ(blink.state(), Start_anime::EyesState::EyesOpen);
}

TEST_F(StartAnimeTest, ClosesForAFifthOfASecondEveryTwoPointTwoSeconds) {
    runFor(1.f);  // the clock has started
    figure(2.f, 0.2f);
    const double started = now() + kDt;  // its first frame
    const std::vector<Change> changes = record(12.f);
    ASSERT_EQ(changes.size(), 10u);
    // Change k is due at started + 2, 2.2, 4.2, 4.4, ...; it happens at the first physics step
    // past that moment. Due times advance by the durations, so the rhythm does not drift.
    double due = started;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(k);
        due += (k % 2 == 0) ? 2.0 : 0.2;
        EXPECT_EQ(changes[k].closed, k % 2 == 0);
        EXPECT_GT(changes[k].at, due - 1e-4);
        EXPECT_LE(changes[k].at, due + kDt + 1e-4);
    }
}

TEST_F(StartAnimeTest, AFigureMadeLongAfterLaunchDoesNotFlicker) {
    runFor(100.f);
    figure(2.f, 0.2f);
    const std::vector<Change> changes = record(2.5f);
    ASSERT_EQ(changes.size(), 2u);  // one blink: closed at about 2 s, open again at 2.2 s
    EXPECT_TRUE(changes[0].closed);
    EXPECT_FALSE(changes[1].closed);
}

TEST_F(StartAnimeTest, SleepFreezesTheEyesClosedUntilBlinkingStartsAgain) {
    Start_anime& blink = figure(2.f, 0.2f);
    runFor(0.5f);
    blink.Sleep();
    EXPECT_EQ(blink.state(), Start_anime::EyesState::EyesClosed);
    EXPECT_EQ(anime->triggerCount("isStart"), 1);
    EXPECT_TRUE(record(10.f).empty());
    EXPECT_EQ(blink.state(), Start_anime::EyesState::EyesClosed);

    blink.StartEyesBlinking();
    const std::vector<Change> changes = record(1.9f);
    // Reopened at once, then a full open period: no burst of missed changes.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].closed);
    EXPECT_EQ(record(0.2f).size(), 1u);
}

}  // namespace
}  // namespace tk_test
