// The sample content bundle with the game's own content: downloaded during a ride, stored,
// and its scene loaded in place of the ride and played headless; then back to a ride.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "framework/assets/asset_manager.h"
#include "framework/plugin_manager.h"
#include "framework/register_framework.h"
#include "tests/support/scripted_web_requests.h"
#include "tests/support/temp_dir.h"

namespace {

// A file that cannot be opened comes back as an empty vector, not as an error, so a caller that
// needs the file must check for emptiness itself.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleBundleTest, DownloadedDuringARideThenItsScenePlays) {
    registerGameComponents(engine::content::ComponentRegistry::global());
    NorrikPlugin::registerFrameworkComponents(engine::content::ComponentRegistry::global());
    tk_test::TempDir dir{"sample-bundle"};
    tk_test::ScriptedWebRequests web;
    const auto bytes = fileBytes(TK_BINARY_DIR "/bundles/meadow.bundle");
    ASSERT_FALSE(bytes.empty());
    // The key has to equal the base address given to GetAssetManager joined with the bundle name
    // given to DownloadOrLoadBundle; change one and the others must follow.
    web.answers["http://127.0.0.1:1/bundles/meadow.bundle"] = {200, bytes, {}, 20};

    engine::Engine engine(
        engine::EngineConfig{
            .seed = 1, .contentDir = TK_SOURCE_DIR "/content", .dataDir = dir.path() / "data"},
        engine::Platform{.web = &web});
    ASSERT_TRUE(engine.scenes().loadSceneNow("TrainS2"));
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine);
    ASSERT_NE(plugin, nullptr);
    auto assets = plugin->GetAssetManager("http://127.0.0.1:1/bundles/");
    engine::SequenceRef seq = plugin->startSequence(assets->DownloadOrLoadBundle("meadow.bundle"));
    int frames = 0;
    // The frame limit turns a download that never ends into a failed assertion below instead of a
    // test that hangs.
    while (!seq.done() && frames < 120) {
        engine.step();
        ++frames;
    }
    ASSERT_TRUE(seq.done());
    EXPECT_EQ(engine.scenes().activeSceneName(), "TrainS2") << "the ride played on meanwhile";
    EXPECT_EQ(fileBytes(dir.path() / "data" / "DownloadedAssetBundles" / "meadow.bundle"), bytes);

    assets->LoadSceneFromBundle();
    // Two frames pass between asking for the bundle's scene and checking that it is active;
    // loadSceneNow above, by contrast, is followed by no step.
    engine.step();
    engine.step();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Meadow");
    engine::GameObject* ball = engine.find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(engine.find("GameManager"), nullptr) << "the ride is gone";
    // The height is read through `ball` after 240 more frames, so the pointer has to stay good
    // until here; the next scene load ends its use.
    for (int i = 0; i < 240; ++i) engine.step();
    EXPECT_NEAR(ball->transform().position().y, -2.0f, 0.1f) << "it fell onto the ground";

    // Going back uses the ordinary loadScene and one step. The missing "Ball" then shows that the
    // bundle's objects left with their scene.
    ASSERT_TRUE(engine.scenes().loadScene("TrainS2"));
    engine.step();
    EXPECT_EQ(engine.scenes().activeSceneName(), "TrainS2");
    EXPECT_EQ(engine.find("Ball"), nullptr);
}

}  // namespace
