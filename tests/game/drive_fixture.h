#pragma once
// A tiny world for the train drive: a main camera at (0, 0), bodies without gravity (so a
// velocity stays exactly as set unless something pushes), and pointer presses by world x.
// Frames are 0.02 s long: one physics step per frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/support/temp_dir.h"

namespace tk_test {

class DriveFixture : public ::testing::Test {
  public:
    static constexpr float kDt = 0.02f;

  protected:
    DriveFixture();
    ~DriveFixture() override;

    // A 1 x 1 dynamic box of mass 1 without gravity, tagged "body" unless told otherwise.
    engine::GameObject& body(const std::string& name, engine::Vec2 at,
                             const std::string& tag = "body");
    static engine::Rigidbody2D& rb(engine::GameObject& o);
    static float speed(engine::GameObject& o) { return rb(o).speed(); }

    void step(int frames = 1);
    // Screen pixel x (and the middle of the screen's height) of a world x under the camera.
    engine::Vec2 screenAt(float worldX) const;
    void press(float worldX);
    void moveTo(float worldX);
    void release(float worldX);

    TempDir dir_{"drive"};
    engine::Engine e;
    engine::GameObject* camera = nullptr;
};

}  // namespace tk_test
