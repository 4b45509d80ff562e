#pragma once
// A small physics world built in code for the train's smaller components: boxes, triggers and
// game-time stepping, with the ride-wide flags reset.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace tk_test {

class TrainWorld : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.02f;  // one physics step per frame

    TrainWorld();

    // Steps whole frames until `seconds` of game time have passed.
    void runFor(float seconds);
    double now() const { return e.time().time; }

    // A bare object; add components inside an Engine::BuildScope to set fields before wake.
    engine::GameObject& object(const std::string& name, engine::Vec2 at = {0.f, 0.f},
                               const std::string& tag = "Untagged");
    // A 1 x 1 dynamic box without gravity.
    engine::GameObject& mover(const std::string& name, const std::string& tag, engine::Vec2 at);
    // A static trigger area.
    engine::GameObject& area(const std::string& name, engine::Vec2 at, engine::Vec2 size);
    void moveTo(engine::GameObject& o, engine::Vec2 at);

    TempDir dir_{"train"};
    engine::Engine e;
};

}  // namespace tk_test
