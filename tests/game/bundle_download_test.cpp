// The sample content bundle over real HTTP: served from 127.0.0.1, fetched by the libcurl
// back-end, stored, and its scene played headless. A cut download stores nothing and leaves
// the bundle stored before it untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/game_components.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "framework/assets/asset_manager.h"
#include "framework/plugin_manager.h"
#include "framework/register_framework.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"

namespace {

// A file that can't be opened reads as an empty string instead of failing, so the first test
// checks that bundle_ isn't empty before it serves it.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own folder, server and curl back-end. The engine is a local of the test body,
// so it is destroyed before web_, which it uses through a plain pointer.
class BundleDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents(engine::content::ComponentRegistry::global());
        NorrikPlugin::registerFrameworkComponents(engine::content::ComponentRegistry::global());
    }

    // Steps the engine until the sequence ends; the transfer runs in real time on the
    // back-end's worker, so frames are spaced out a little while it is under way.
    bool runUntilDone(engine::Engine& engine, const engine::SequenceRef& seq) {
        // At 1 ms or more a frame, the 10000 frames give a transfer at least ten seconds. A stuck
        // one then ends in a false result instead of a hang.
        for (int frame = 0; frame < 10000 && !seq.done(); ++frame) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seq.done();
    }

    engine::EngineConfig config() const {
        engine::EngineConfig c;
        c.seed = 1;
        c.contentDir = TK_SOURCE_DIR "/content";
        c.dataDir = dir_.path() / "data";
        return c;
    }

    // Must follow the dataDir set in config(). The first test expects the bundle here, the second
    // expects nothing here.
    std::filesystem::path stored() const {
        return dir_.path() / "data" / "DownloadedAssetBundles" / "meadow.bundle";
    }

    tk_test::TempDir dir_{"bundle-download"};
    tk_test::FaultServer server_;
    platform_curl::CurlWebRequests web_;
    const std::string bundle_ = fileText(TK_BINARY_DIR "/bundles/meadow.bundle");
};

TEST_F(BundleDownloadTest, ServedBundleIsStoredAndItsScenePlays) {
    ASSERT_TRUE(server_.running());
    ASSERT_FALSE(bundle_.empty());
    // The path has to equal the base URL's path plus the bundle name passed to
    // DownloadOrLoadBundle, here "/bundles/" and "meadow.bundle".
    server_.serve("/bundles/meadow.bundle", bundle_);
    engine::Engine engine(config(), engine::Platform{.web = &web_});
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine);
    ASSERT_NE(plugin, nullptr);
    auto assets = plugin->GetAssetManager(server_.url("/bundles/"));
    const engine::SequenceRef seq =
        plugin->startSequence(assets->DownloadOrLoadBundle("meadow.bundle"));
    // A finished sequence only means that the work ended. Whether it succeeded shows in the hit
    // count and the stored bytes.
    ASSERT_TRUE(runUntilDone(engine, seq));
    EXPECT_EQ(server_.hits("/bundles/meadow.bundle"), 1);
    EXPECT_EQ(fileText(stored()), bundle_);

    assets->LoadSceneFromBundle();
    // The scene change and the ball's fall both have to finish within these 240 steps. The ball
    // may then rest anywhere from -2.1 to -1.9.
    for (int i = 0; i < 240; ++i) engine.step();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Meadow");
    engine::GameObject* ball = engine.find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->transform().position().y, -2.0f, 0.1f) << "it fell onto the ground";
}

TEST_F(BundleDownloadTest, CutDownloadStoresNothingAndKeepsTheStoredBundles) {
    ASSERT_TRUE(server_.running());
    const auto folder = stored().parent_path();
    std::filesystem::create_directories(folder);
    const auto other = folder / "other.bundle";
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // the engine starts.
    std::ofstream(other, std::ios::binary) << bundle_;
    engine::Engine engine(config(), engine::Platform{.web = &web_});
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine);
    ASSERT_NE(plugin, nullptr);
    // The fault is chosen through the URL: with kCutHalfWay as the folder, the request goes to
    // kCutHalfWay + "/meadow.bundle", the path whose hits are counted below.
    auto assets =
        plugin->GetAssetManager(server_.url(std::string(tk_test::FaultServer::kCutHalfWay) + "/"));
    const engine::SequenceRef seq =
        plugin->startSequence(assets->DownloadOrLoadBundle("meadow.bundle"));
    // The sequence must also end when the transfer fails, or this times out.
    ASSERT_TRUE(runUntilDone(engine, seq));
    EXPECT_EQ(server_.hits(std::string(tk_test::FaultServer::kCutHalfWay) + "/meadow.bundle"), 1);
    EXPECT_FALSE(std::filesystem::exists(stored()));
    EXPECT_EQ(fileText(other), bundle_) << "the bundle stored before is untouched";
    // Only other.bundle may remain, so a leftover under any name, not just meadow.bundle, raises
    // the count above 1.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1) << "no partial or temporary file is left";
}

}  // namespace
