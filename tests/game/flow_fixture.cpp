/*
 * Writes a small game's content into a temporary directory and drives a real engine over it, frame
 * by frame. The constructor registers the game components, resets the shared statics and starts
 * recording analytics into events_. start() then writes the JSON files, creates engine_ and loads
 * the first scene. The other helpers dereference engine_, so start() has to come first; runFor()
 * and tapMiddle() are the ones that advance time.
 */
#include "tests/game/flow_fixture.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "framework/analytics/analytics_client.h"

namespace tk_test {

// Lets a failed event comparison print readable text, such as Game Duration (TrainS1, 1-2 min).
std::ostream& operator<<(std::ostream& out, const SeenEvent& e) {
    out << e.name;
    for (const auto& [k, v] : e.params) out << " (" << k << ", " << v << ")";
    return out;
}

namespace {

constexpr const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera",
  "position": [0, 0, -10], "components": [{"type": "Camera"}]})";

// `extra` is pasted straight after the last object of the array, so non-empty text has to begin
// with a comma.
std::string menuScene(const std::string& extra) {
    return std::string(R"({"objects": [)") + kCamera + R"(,
      {"id": "menu", "name": "Menu", "components": [{"type": "MenuScript"}]},
      {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "enabled": false}]})" +
           extra + "]}";
}

}  // namespace

FlowFixture::FlowFixture() {
    registerGameComponents(engine::content::ComponentRegistry::global());
    GameStatics::resetAll();
    // The observer is shared by the whole process and captures this fixture, so it must be removed
    // before the fixture dies.
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(
        [this](const std::string& name, const std::map<std::string, std::string>& params) {
            events_.push_back({name, params});
        });
}

// The engine goes first, while events_ and the observer still exist, so an event reported during
// its shutdown has somewhere to land.
FlowFixture::~FlowFixture() {
    engine_.reset();
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
}

// `splashComponents` is spliced in as JSON text and must be a complete array. A failed ASSERT here
// returns from start() only; the calling test carries on.
void FlowFixture::start(const std::string& first, const std::string& splashComponents) {
    dir_.write("content/build.json",
               R"({"scenes": ["Splash", "Home", "SelectionScreen", "TrainS2", "TrainS1"]})");
    dir_.write("content/assets.json", R"({"clips": {
        "drop": {"file": "audio/drop.wav", "length": 4},
        "home_music": {"file": "audio/home_music.wav", "length": 4}}, "sprites": {}})");
    dir_.write("content/templates/Music.json", R"({"name": "Music", "tag": "LevelMusic",
        "components": [{"type": "AudioSource", "clip": {"clip": "home_music"}, "loop": true,
                        "playOnAwake": true}]})");
    dir_.write("content/scenes/Splash.json", std::string(R"({"objects": [{"name": "Main Camera",
        "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera"}, {"type": "VideoPlayer", "playOnAwake": false}]},
        {"name": "Splash", "components": )") + splashComponents +
                                                 "}]}");
    // The touch target's anchors span 0 to 1 with no size delta, so it fills the canvas and a tap
    // in the middle lands on it, though its image is fully transparent.
    dir_.write("content/scenes/Home.json", std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "MusicLoader", "components": [{"type": "MusicLoader",
                                               "musicTemplate": {"template": "Music"}}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
         "children": [{"name": "Touch", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "HomeScreen"}]}]}]})");
    dir_.write("content/scenes/SelectionScreen.json", menuScene(""));
    dir_.write("content/scenes/TrainS1.json", menuScene(""));
    dir_.write("content/scenes/TrainS2.json", menuScene(""));

    engine::EngineConfig config;
    config.contentDir = dir_ / "content";
    config.dataDir = dir_ / "data";
    engine_ = std::make_unique<engine::Engine>(config);
    ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
    ASSERT_TRUE(engine_->scenes().loadSceneNow(first));
}

// Only whole frames are run, so time may overshoot by part of a frame. The small slack keeps
// rounding in the summed frame times from costing one frame more.
void FlowFixture::runFor(float seconds) {
    const double until = engine_->time().time + seconds - 1e-6;
    while (engine_->time().time < until) engine_->step();
}

// Press and release are queued in separate frames, so one tap advances the engine by two steps.
void FlowFixture::tapMiddle() {
    const engine::Vec2 middle{engine_->screenWidth() / 2.f, engine_->screenHeight() / 2.f};
    engine_->input().queue({engine::PointerPhase::Down, 0, middle});
    engine_->step();
    engine_->input().queue({engine::PointerPhase::Up, 0, middle});
    engine_->step();
}

int FlowFixture::countTagged(const std::string& tag) const {
    int n = 0;
    // Objects already destroyed can still be in the list and are not counted.
    for (const auto* o : engine_->objects()) n += (!o->destroyed() && o->tag() == tag) ? 1 : 0;
    return n;
}

const std::string& FlowFixture::scene() const {
    return engine_->scenes().activeSceneName();
}

}  // namespace tk_test
