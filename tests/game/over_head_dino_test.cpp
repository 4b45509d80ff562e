// The overhead figure: its first direction, waking on the engine's entry, and its patrol.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/train_world.h"
#include "train/over_head_dino.h"

namespace tk_test {
namespace {

class OverHeadDinoTest : public TrainWorld {
  protected:
    OverHeadDino& figure(float x, float leftX, float rightX) {
        engine::GameObject& f = area("Dino", {x, 4.f}, {2.f, 10.f});
        auto& d = f.addComponent<OverHeadDino>();
        d.leftObj = object("left", {leftX, 4.f}).ref();
        d.rightObj = object("right", {rightX, 4.f}).ref();
        return d;
    }
    float x(const OverHeadDino& d) const { return d.transform().position().x; }
};

struct StartCase {
    float x;
    bool right;
};

TEST_F(OverHeadDinoTest, HeadsForTheFartherMarkerAndATieGoesRight) {
    const std::vector<StartCase> cases = {{0.f, true}, {-3.f, true}, {3.f, false}};
    std::vector<OverHeadDino*> figures;
    for (const StartCase& c : cases) figures.push_back(&figure(c.x, -10.f, 10.f));
    e.step(kDt);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].x);
        EXPECT_EQ(figures[i]->movingRight(), cases[i].right);
        EXPECT_NE(figures[i]->movingLeft(), cases[i].right);
    }
}

TEST_F(OverHeadDinoTest, WaitsForTheEngineThenPatrolsBetweenTheTurnPoints) {
    OverHeadDino& d = figure(0.f, -10.f, 10.f);
    engine::GameObject& engineBody = mover("body", "body", {-30.f, 0.f});
    runFor(3.f);
    EXPECT_FLOAT_EQ(x(d), 0.f);  // not woken yet

    moveTo(engineBody, {0.f, 0.f});
    e.step(kDt);
    ASSERT_TRUE(d.near());
    moveTo(engineBody, {-30.f, 0.f});  // leaving does not stop it
    const float woke = x(d);
    runFor(1.f);
    EXPECT_NEAR(x(d) - woke, 2.5f, 2.5f * kDt + 1e-3f);

    // Turns once within 5 of the marker it heads for: patrols between about -5 and 5.
    float lo = x(d);
    float hi = x(d);
    int turns = 0;
    bool right = d.movingRight();
    for (int frame = 0; frame < 20.f / kDt; ++frame) {
        e.step(kDt);
        lo = std::min(lo, x(d));
        hi = std::max(hi, x(d));
        if (d.movingRight() != right) ++turns;
        right = d.movingRight();
    }
    EXPECT_NEAR(hi, 5.f, 2.5f * kDt + 1e-3f);
    EXPECT_NEAR(lo, -5.f, 2.5f * kDt + 1e-3f);
    EXPECT_GE(turns, 4);  // 20 s at 2.5 units/s over a 10-unit beat
    EXPECT_FLOAT_EQ(d.transform().position().y, 4.f);
}

TEST_F(OverHeadDinoTest, TheTurningFrameOfARightwardWalkEndsWhereItBegan) {
    OverHeadDino& d = figure(4.f, -10.f, 10.f);  // 6 from the right marker: one step short
    mover("body", "body", {4.f, 0.f});
    e.step(kDt);
    ASSERT_TRUE(d.near());
    // Walk right until the frame where the direction flips; that frame leaves x unchanged.
    float before = x(d);
    while (d.movingRight()) {
        before = x(d);
        e.step(kDt);
    }
    EXPECT_FLOAT_EQ(x(d), before);
    EXPECT_TRUE(d.movingLeft());
}

}  // namespace
}  // namespace tk_test
