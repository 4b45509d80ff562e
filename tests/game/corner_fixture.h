#pragma once
// The shipped content on a fresh engine, with a data folder of its own: for the grown-ups'
// parts of the game (the grown-up icon, the parental gate, the parents' corner, bedtime).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace engine {
class GameObject;
}
namespace NorrikPlugin::UI::Parentalgate {
class ParentalGate;
}

namespace tk_test {

class CornerFixture : public ::testing::Test {
  protected:
    CornerFixture();
    ~CornerFixture() override;

    // A new engine on the shipped content and this test's data folder (what a relaunch sees),
    // with the stored volumes applied as the game start does; loads `scene`.
    void launch(const std::string& scene);
    void runFor(float seconds);
    // A press and release on the middle of the UI object.
    void tap(const engine::GameObject& target);
    NorrikPlugin::UI::Parentalgate::ParentalGate* gate() const;
    // Types the gate's answer (or a wrong one) and waits for its verdict.
    void answerGate(bool right);
    // Stores a play-time limit and puts the play time's start that far back.
    void playTimeUp(int limitMinutes = 10);

    TempDir dir_{"corner"};
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace tk_test
