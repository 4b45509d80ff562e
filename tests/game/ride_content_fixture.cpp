/*
 * Turns a ride described in JSON by a test into a content folder and runs it in an engine.
 * Templates go to disk as soon as they are described, while clips and sprites gather in memory
 * until writeFiles() puts them in assets.json beside the scene, so all of them must be given
 * before load(). load() then starts a new engine on the folder, records what it spawns and keeps
 * the errors logged by the scene load. contentError() stops after reading the content. The camera
 * and counting helpers use the engine left by load() and need it to exist.
 */
#include "tests/game/ride_content_fixture.h"

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/log.h"
#include "engine/scene_manager.h"

namespace tk_test {

RideContentFixture::RideContentFixture() {
    registerGameComponents(engine::content::ComponentRegistry::global());
    GameStatics::resetAll();
}

RideContentFixture::~RideContentFixture() {
    // Members are destroyed only after this body, so the engine is dropped by hand to be gone
    // before the statics are reset.
    engine_.reset();
    GameStatics::resetAll();  // no clip of this engine stays in the tap sounds
}

void RideContentFixture::segment(const std::string& name, float length, json components) {
    json all = json::array();
    if (length > 0.f) {
        // The offset is the middle of the box, so half the length puts its left edge on the
        // template's origin: length 10 covers x from 0 to 10, and y from -2 to 0.
        all.push_back({{"type", "BoxCollider2D"},
                       {"size", {length, 2}},
                       {"offset", {length / 2, -1}},
                       {"isTrigger", true}});
    }
    for (auto& c : components) all.push_back(c);
    dir_.write("content/templates/" + name + ".json",
               json{{"name", name}, {"components", all}}.dump());
}

void RideContentFixture::element(const std::string& name) {
    dir_.write(
        "content/templates/" + name + ".json",
        json{{"name", name},
             {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}, {"isTrigger", true}}}}}
            .dump());
}

void RideContentFixture::clip(const std::string& name, float length) {
    clips_[name] = {{"length", length}};
}

void RideContentFixture::sprite(const std::string& name) {
    sprites_[name] = {{"file", "art/" + name + ".svg"}, {"size", {100, 100}}};
}

void RideContentFixture::writeTemplate(const json& root) {
    dir_.write("content/templates/" + root["name"].get<std::string>() + ".json", root.dump());
}

RideContentFixture::json RideContentFixture::templateRefs(const std::vector<std::string>& names) {
    json out = json::array();
    for (const auto& n : names) out.push_back(templateRef(n));
    return out;
}

RideContentFixture::json RideContentFixture::cameraAndBody() {
    return json::array({{{"name", "Main Camera"},
                         {"tag", "MainCamera"},
                         {"position", {0, 0, -2}},
                         {"components", {{{"type", "Camera"}}}}},
                        {{"name", "body"}, {"tag", "body"}, {"position", {-1000, 0, 0}}}});
}

void RideContentFixture::writeFiles(const json& objects) {
    dir_.write("content/scenes/Ride.json", json{{"objects", objects}}.dump());
    dir_.write("content/build.json", R"({"scenes": ["Ride"]})");
    dir_.write("content/assets.json", json{{"clips", clips_}, {"sprites", sprites_}}.dump());
}

engine::EngineConfig RideContentFixture::config(std::uint64_t seed) {
    engine::EngineConfig config;
    config.contentDir = dir_ / "content";
    config.dataDir = dir_ / "data";
    config.seed = seed;
    return config;
}

// Uses an engine of its own, so engine_ and the recorded copies stay as they were. The error is
// returned as a copy, since that engine ends with the call.
std::string RideContentFixture::contentError(const json& objects) {
    writeFiles(objects);
    engine::LogCapture log;
    engine::Engine e(config(1));
    return e.content()->ok() ? std::string() : e.content()->error();
}

bool RideContentFixture::load(const json& objects, std::uint64_t seed) {
    writeFiles(objects);
    engine_.reset();
    placed_.clear();
    engine_ = std::make_unique<engine::Engine>(config(seed));
    EXPECT_TRUE(engine_->content()->ok()) << engine_->content()->error();
    // Set before the scene loads, so copies placed during the load are recorded too. The position
    // is the one at the time of spawning; later moves do not change it.
    engine_->events().spawned = [this](const engine::GameObject& o) {
        const auto p = o.transform().position();
        placed_.push_back({o.name(), p.x, p.y});
    };
    // Opened after the engine has started, so loadError_ holds only errors logged while the scene
    // loads.
    engine::LogCapture log;
    const bool ok = engine_->scenes().loadSceneNow("Ride");
    loadError_.clear();
    for (const auto& line : log.lines()) {
        if (line.level == engine::LogLevel::Error) loadError_ += line.text + "\n";
    }
    return ok;
}

void RideContentFixture::setCameraX(float x) {
    engine_->find("Main Camera")->transform().setPosition({x, 0.f, -2.f});
}

int RideContentFixture::count(const std::string& name) const {
    int n = 0;
    // Objects marked destroyed may still be listed, so they are left out of the count.
    for (const auto* o : engine_->objects()) n += (!o->destroyed() && o->name() == name) ? 1 : 0;
    return n;
}

std::vector<Placed> RideContentFixture::placedNamed(const std::string& name) const {
    std::vector<Placed> out;
    for (const auto& p : placed_) {
        if (p.name == name) out.push_back(p);
    }
    return out;
}

}  // namespace tk_test
