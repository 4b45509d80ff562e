/*
 * Runs the game headless for tests and plays the user's part by stepping the engine by hand. A
 * test calls launch first, since the other helpers work on the engine it creates. Launching again
 * replaces the engine but keeps the data folder, so stored settings carry over, while game statics
 * last until they are reset.
 */
#include "tests/game/corner_fixture.h"

#include "app/game_components.h"
#include "app/game_statics.h"
#include "app/parent_settings.h"
#include "app/play_clock.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/parental_gate.h"

namespace tk_test {

CornerFixture::CornerFixture() {
    registerGameComponents(engine::content::ComponentRegistry::global());
    GameStatics::resetAll();
}

CornerFixture::~CornerFixture() {
    // The engine goes first, so its objects are torn down while the statics still hold their
    // values.
    engine_.reset();
    GameStatics::resetAll();
}

void CornerFixture::launch(const std::string& scene) {
    // The old engine must be gone before a new one opens the same data folder.
    engine_.reset();
    engine::EngineConfig config;
    config.contentDir = std::string(TK_SOURCE_DIR) + "/content";
    config.dataDir = dir_ / "data";
    config.seed = 1;
    engine_ = std::make_unique<engine::Engine>(config);
    ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
    parent_settings::applyStored(*engine_);
    ASSERT_TRUE(engine_->scenes().loadSceneNow(scene));
    engine_->step();
}

void CornerFixture::runFor(float seconds) {
    // The small slack keeps rounding in the summed frame times from costing an extra frame.
    const double until = engine_->time().time + seconds - 1e-6;
    while (engine_->time().time < until) engine_->step();
}

void CornerFixture::tap(const engine::GameObject& target) {
    const auto* rect = target.getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << target.name();
    const engine::Vec2 at = rect->screenRect().center();
    engine_->input().queue({engine::PointerPhase::Down, 0, at});
    engine_->step();
    engine_->input().queue({engine::PointerPhase::Up, 0, at});
    engine_->step();
}

NorrikPlugin::UI::Parentalgate::ParentalGate* CornerFixture::gate() const {
    return engine_->findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>();
}

void CornerFixture::answerGate(bool right) {
    auto* g = gate();
    ASSERT_NE(g, nullptr) << "no parental gate is open";
    std::string typed = g->answer;
    // A right answer of "42" is replaced by "00"; only when "00" is itself right is "01" typed.
    if (!right) typed = typed == "00" ? "01" : "00";
    for (char digit : typed) g->ButtonPressed(std::string(1, digit));
    runFor(1.2f);
}

void CornerFixture::playTimeUp(int limitMinutes) {
    engine_->settings().setInt(parent_settings::kPlayLimit, limitMinutes);
    // The extra second puts the start clearly past the limit: 10 minutes gives 601 s back, which
    // may be a negative time soon after a launch.
    PlayClock::startedAt = engine_->time().time - limitMinutes * 60.0 - 1.0;
}

}  // namespace tk_test
