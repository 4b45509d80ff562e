/*
 * Writes a pattern-table ride to a temporary folder and starts it. A test usually gets its eleven
 * segments from ride(), passes them to build(), then moves the camera and the body by hand and
 * counts the objects that result. build() writes the templates, the scene and the build list
 * before it creates the engine, which reads them as it starts. Analytics event names are gathered
 * in events_ from construction on, through an observer shared by the whole process.
 */
#include "tests/game/ride_fixture.h"

#include <nlohmann/json.hpp>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/scene_manager.h"
#include "framework/analytics/analytics_client.h"
#include "framework/plugin_manager.h"

namespace tk_test {

using nlohmann::json;

RideFixture::RideFixture() {
    registerGameComponents(engine::content::ComponentRegistry::global());
    GameStatics::resetAll();
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(
        [this](const std::string& name, const std::map<std::string, std::string>&) {
            events_.push_back(name);
        });
}

// The engine goes first, while events_ can still take names sent during its shutdown. The observer
// is then removed because it holds a pointer to this fixture.
RideFixture::~RideFixture() {
    engine_.reset();
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
}

std::vector<SegmentSpec> RideFixture::ride(SegmentSpec zero, SegmentSpec nine, SegmentSpec ten) {
    std::vector<SegmentSpec> parts;
    // Each filler has a name of its own, filler0 to filler10, so a count by name can tell which
    // table entry was placed. Three of them are then replaced.
    for (int k = 0; k < 11; ++k) parts.push_back({"filler" + std::to_string(k), 10.f, true});
    parts[0] = std::move(zero);
    parts[9] = std::move(nine);
    parts[10] = std::move(ten);
    return parts;
}

void RideFixture::build(const std::vector<SegmentSpec>& parts, int passLimit,
                        const std::string& extraSceneObjects) {
    std::map<std::string, float> written;
    json bgPart = json::array();
    for (const auto& p : parts) {
        bgPart.push_back({{"template", p.name}});
        // A name may stand in several places of the table. Each place gets its reference, but the
        // template is written once, with the length and BackGround of the first spec of that name.
        if (written.count(p.name)) continue;
        written[p.name] = p.length;
        json components = json::array();
        components.push_back({{"type", "BoxCollider2D"},
                              {"size", {p.length, 2}},
                              {"offset", {p.length / 2, -1}},
                              {"isTrigger", true}});
        if (p.backGround) components.push_back({{"type", "BackGround"}});
        dir_.write("content/templates/" + p.name + ".json",
                   json{{"name", p.name}, {"components", components}}.dump());
    }
    dir_.write("content/templates/EndPlatform.json",
               json{{"name", "EndPlatform"},
                    {"components",
                     json::array({json{
                         {"type", "BoxCollider2D"}, {"size", {30, 2}}, {"isTrigger", true}}})}}
                   .dump());
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -2}},
                       {"components", json::array({json{{"type", "Camera"}}})}});
    objects.push_back({{"name", "body"}, {"tag", "body"}, {"position", {-1000, 0, 0}}});
    json builder = {{"type", "GameManager"},
                    {"bg_part", bgPart},
                    {"EndplatForm", {{"template", "EndPlatform"}}},
                    {"allBg_PartCountLimit", passLimit}};
    objects.push_back(
        {{"id", "gm"}, {"name", "GameManager"}, {"components", json::array({builder})}});
    // The text must be a JSON array of scene objects; json::parse throws on malformed text. They
    // are added after the builder, so they come last in the scene.
    if (!extraSceneObjects.empty()) {
        for (auto& o : json::parse(extraSceneObjects)) objects.push_back(o);
    }
    dir_.write("content/scenes/Ride.json", json{{"objects", objects}}.dump());
    // buildList_ is read here, so a test that wants more scenes must change it before calling
    // build().
    dir_.write("content/build.json", json{{"scenes", buildList_}}.dump());
    dir_.write("content/assets.json", R"({"clips": {}, "sprites": {}})");

    engine::EngineConfig config;
    config.contentDir = dir_ / "content";
    config.dataDir = dir_ / "data";
    config.seed = 1;
    engine_ = std::make_unique<engine::Engine>(config);
    // A failed ASSERT returns from build() only; the calling test goes on unless it checks for the
    // failure.
    ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
    ASSERT_TRUE(engine_->scenes().loadSceneNow("Ride"));
}

void RideFixture::setCameraX(float x) {
    engine_->find("Main Camera")->transform().setPosition({x, 0.f, -2.f});
}

void RideFixture::setBodyPosition(float x, float y) {
    engine_->find("body")->transform().setPosition({x, y, 0.f});
}

int RideFixture::count(const std::string& name) const {
    int n = 0;
    for (const auto* o : engine_->objects()) n += (!o->destroyed() && o->name() == name) ? 1 : 0;
    return n;
}

int RideFixture::countSuffix(const std::string& suffix) const {
    int n = 0;
    for (const auto* o : engine_->objects()) {
        const auto& name = o->name();
        // The length is compared first because the subtraction is unsigned and would wrap for a
        // name shorter than the suffix. For "filler0(Clone)" and "(Clone)" it gives 14 - 7, so the
        // comparison starts at 7. An empty suffix matches every object not destroyed.
        n += (!o->destroyed() && name.size() >= suffix.size() &&
              name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                 ? 1
                 : 0;
    }
    return n;
}

}  // namespace tk_test
