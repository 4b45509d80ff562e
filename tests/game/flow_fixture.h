#pragma once
// A tiny application: a splash, "Home" with its music loader and touch target, "SelectionScreen"
// with a MenuScript, and two rides with a MenuScript and a disabled GameManager. Analytics
// events are recorded with their parameters.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace tk_test {

struct SeenEvent {
    std::string name;
    std::map<std::string, std::string> params;
    friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};
std::ostream& operator<<(std::ostream& out, const SeenEvent& e);

class FlowFixture : public ::testing::Test {
  protected:
    FlowFixture();
    ~FlowFixture() override;

    // Writes the content (a splash scene of the given components first in the build list) and
    // starts an engine on `first`.
    void start(const std::string& first, const std::string& splashComponents = "[]");
    // Runs `seconds` of frames.
    void runFor(float seconds);
    // A press and release at the middle of the screen.
    void tapMiddle();
    // The component T of the object named `name` in the active scene.
    template <class T>
    T& on(const std::string& name) {
        engine::GameObject* o = engine_->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<T>();
    }
    int countTagged(const std::string& tag) const;
    const std::string& scene() const;

    TempDir dir_{"flow"};
    std::unique_ptr<engine::Engine> engine_;
    std::vector<SeenEvent> events_;
};

}  // namespace tk_test
