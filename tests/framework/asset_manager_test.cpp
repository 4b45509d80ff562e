// Content bundles: download through the engine's web back-end, storage in the data folder,
// opening, assets and the bundle's scene; and every bad bundle, bad name and failed download
// leaving the storage as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene_manager.h"
#include "framework/assets/asset_manager.h"
#include "framework/plugin_manager.h"
#include "framework_fixture.h"
#include "tests/support/scripted_web_requests.h"
#include "zip_writer.h"

using NorrikPlugin::AssetManager;
using NorrikPlugin::PluginManager;
using tk_test::ScriptedAnswer;
using tk_test::zipBytes;

namespace fs = std::filesystem;

namespace {

// Answers are looked up by full address in the scripted back-end, so tests build their keys from
// this base and the bundle name.
constexpr const char* kBase = "http://127.0.0.1:1/bundles/";

std::vector<std::uint8_t> sampleBundle() {
    return tk_test::bytesOf(TK_BINARY_DIR "/bundles/meadow.bundle");
}

// Every file of a folder with its content, for before/after comparisons.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // A sorted map of relative paths, so two snapshots compare equal whatever order the folder is
    // listed in.
    std::map<std::string, std::string> out;
    // With an error code a missing folder yields an empty map instead of an exception, so a
    // snapshot can be taken before the storage folder exists.
    std::error_code ec;
    for (const auto& item : fs::recursive_directory_iterator(dir, ec)) {
        if (item.is_regular_file()) {
            out[fs::relative(item.path(), dir).string()] = tk_test::readFile(item.path());
        }
    }
    return out;
}

// Replaces the base fixture's engine with one that has its own content folder and a scripted web
// back-end. Tests script an answer, run the download sequence frame by frame, and then look at the
// storage folder, the open bundle, the log and the requests sent.
class AssetManagerTest : public tk_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A small content folder with the sprites and clip the sample bundle uses.
        content_ = dir_.path() / "content";
        fs::create_directories(content_);
        // The build lists no scenes, so a scene that loads in these tests can only come from a
        // bundle.
        tk_test::writeFile(content_ / "build.json", R"({"scenes": []})");
        tk_test::writeFile(content_ / "assets.json", R"({
            "clips": {"bell": {"file": "audio/bell.wav", "length": 1.5}},
            "sprites": {"balloon": {"file": "art/balloon.svg", "size": [100, 100]},
                        "ground": {"file": "art/ground.svg", "size": [1500, 300]}}})");
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{.contentDir = content_, .dataDir = dir_.path() / "data"},
            engine::Platform{.web = &web_});
        // Fetched only now, because the plugin manager of the engine just replaced would be the
        // wrong one.
        plugin_ = PluginManager::Instance(engine());
        ASSERT_NE(plugin_, nullptr);
        assets_ = plugin_->GetAssetManager(kBase);
        // Written out here and not taken from the manager, so that the first test can compare the
        // two.
        store_ = dir_.path() / "data" / "DownloadedAssetBundles";
    }
    void TearDown() override {
        // The asset manager goes before the base class ends the engine it works with.
        assets_.reset();
        EngineTest::TearDown();
    }

    // Runs DownloadOrLoadBundle on the plugin manager to its end; the frames it took.
    int run(const std::string& name, int maxFrames = 30) {
        // startSequence() runs the first pass at once, so the count below covers only later frames
        // and can be 0. A sequence that never ends stops at maxFrames and fails the check.
        engine::SequenceRef seq = plugin_->startSequence(assets_->DownloadOrLoadBundle(name));
        int frames = 0;
        while (!seq.done() && frames < maxFrames) {
            engine().step();
            ++frames;
        }
        EXPECT_TRUE(seq.done()) << "the sequence ends";
        return frames;
    }

    bool noTemporaryFiles() const {
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(store_, ec)) {
            // Downloads in progress are stored under names that begin with a dot. A missing folder
            // counts as having none.
            if (item.path().filename().string().front() == '.') return false;
        }
        return true;
    }

    fs::path content_;
    fs::path store_;
    tk_test::ScriptedWebRequests web_;
    PluginManager* plugin_ = nullptr;
    std::unique_ptr<AssetManager> assets_;
};

TEST_F(AssetManagerTest, FirstRequestDownloadsStoresAndOpens) {
    const auto bytes = sampleBundle();
    ASSERT_FALSE(bytes.empty()) << "the build packs the sample bundle";
    // An answer gives the status and the body, and optionally an error text and the number of
    // polls until it completes.
    web_.answers[std::string(kBase) + "meadow.bundle"] = ScriptedAnswer{200, bytes};
    EXPECT_EQ(assets_->localStoragePath, store_);
    run("meadow.bundle");
    EXPECT_EQ(web_.sent, std::vector<std::string>{std::string(kBase) + "meadow.bundle"});
    EXPECT_EQ(tk_test::bytesOf(store_ / "meadow.bundle"), bytes) << "stored unchanged";
    EXPECT_TRUE(noTemporaryFiles());
    ASSERT_NE(assets_->bundle(), nullptr);
    EXPECT_EQ(assets_->GetAssetNames(),
              (std::vector<std::string>{"MeadowBall", "meadow_flower", "meadow_chime"}));
    EXPECT_EQ(assets_->uri, kBase) << "the base address is not changed";
}

TEST_F(AssetManagerTest, TemporaryFileLeftByAStoppedRunIsRemoved) {
    fs::create_directories(store_);
    // A temporary name is a dot, the bundle name, another dot and a random ending. Only files that
    // match the requested bundle are cleared away, since the others belong to different bundles.
    tk_test::writeFile(store_ / ".meadow.bundle.Ab12Cd", "half a bundle");
    tk_test::writeFile(store_ / ".other.bundle.Ab12Cd", "another bundle's");
    web_.answers[std::string(kBase) + "meadow.bundle"] = ScriptedAnswer{200, sampleBundle()};
    run("meadow.bundle");
    EXPECT_NE(assets_->bundle(), nullptr);
    EXPECT_FALSE(fs::exists(store_ / ".meadow.bundle.Ab12Cd"));
    EXPECT_TRUE(fs::exists(store_ / ".other.bundle.Ab12Cd")) << "only this bundle's leftovers";
}

TEST_F(AssetManagerTest, StoredBundleOpensWithoutNetworkOrProgress) {
    fs::create_directories(store_);
    const auto bytes = sampleBundle();
    // Written past the manager, as if an earlier run had stored it. No answer is scripted, and an
    // attempted request would show in web_.sent.
    std::ofstream(store_ / "meadow.bundle", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    int progressCalls = 0;
    assets_->downloadProgress.subscribe([&](std::int32_t) { ++progressCalls; });
    engine::LogCapture log;
    run("meadow.bundle");
    EXPECT_TRUE(web_.sent.empty());
    EXPECT_EQ(progressCalls, 0);
    EXPECT_NE(assets_->bundle(), nullptr);
    EXPECT_TRUE(log.contains("file meadow.bundle"));
    EXPECT_TRUE(log.contains("assetBundle meadow.bundle"));
}

TEST_F(AssetManagerTest, TwoNamesDownloadFromTheBaseAddressEach) {
    const auto bytes = sampleBundle();
    web_.answers[std::string(kBase) + "one"] = ScriptedAnswer{200, bytes};
    web_.answers[std::string(kBase) + "two"] = ScriptedAnswer{200, bytes};
    run("one");
    run("two");
    // The second address starts from the base again; it is not appended to the address of the
    // first bundle.
    EXPECT_EQ(web_.sent,
              (std::vector<std::string>{std::string(kBase) + "one", std::string(kBase) + "two"}));
    EXPECT_TRUE(fs::is_regular_file(store_ / "one"));
    EXPECT_TRUE(fs::is_regular_file(store_ / "two"));
}

TEST_F(AssetManagerTest, ProgressOncePerFrameFromTheFrameOfTheRequest) {
    // The answer completes on its fourth poll, so each earlier poll adds a quarter.
    web_.answers[std::string(kBase) + "meadow.bundle"] = ScriptedAnswer{200, sampleBundle(), {}, 4};
    std::vector<std::int32_t> seen;
    assets_->downloadProgress.subscribe([&](std::int32_t p) { seen.push_back(p); });
    // Started by hand and not through run(), so that the progress can be read before the first
    // frame is stepped.
    engine::SequenceRef seq =
        plugin_->startSequence(assets_->DownloadOrLoadBundle("meadow.bundle"));
    EXPECT_EQ(seen, std::vector<std::int32_t>{0}) << "the first pass runs in the request's frame";
    while (!seq.done()) engine().step();
    // Polls 1..3 report 25 %, 50 %, 75 %; the fourth completes and is not reported.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 25, 50, 75}));
}

TEST_F(AssetManagerTest, PresenceIsCaseSensitiveAndCreatesTheFolder) {
    EXPECT_FALSE(fs::exists(store_));
    EXPECT_FALSE(assets_->IsBundlePresent("meadow.bundle"));
    // Asking is enough to create the folder, even when the answer is no.
    EXPECT_TRUE(fs::is_directory(store_));
    tk_test::writeFile(store_ / "Meadow.bundle", "x");
    // The stored name differs only in its capital letter and still does not count as this bundle.
    EXPECT_FALSE(assets_->IsBundlePresent("meadow.bundle"));
    EXPECT_TRUE(assets_->IsBundlePresent("Meadow.bundle"));
}

TEST_F(AssetManagerTest, NoNamesWithoutAnOpenBundle) {
    // No value means that no bundle is open, which is different from an open bundle with an empty
    // list.
    EXPECT_EQ(assets_->GetAssetNames(), std::nullopt);
    EXPECT_FALSE(assets_->LoadAsset("MeadowBall"));
    web_.answers[std::string(kBase) + "m"] = ScriptedAnswer{200, sampleBundle()};
    run("m");
    EXPECT_NE(assets_->GetAssetNames(), std::nullopt);
    assets_->UnloadAssets();
    EXPECT_EQ(assets_->GetAssetNames(), std::nullopt);
}

TEST_F(AssetManagerTest, AssetsAreTheEnginesTemplatesClipsAndSprites) {
    web_.answers[std::string(kBase) + "m"] = ScriptedAnswer{200, sampleBundle()};
    run("m");
    // The result has one pointer per kind of asset. A template fills tmpl, a clip fills clip and a
    // sprite fills sprite, while an unknown name gives a result that tests as false.
    const auto ball = assets_->LoadAsset("MeadowBall");
    ASSERT_NE(ball.tmpl, nullptr);
    const auto chime = assets_->LoadAsset("meadow_chime");
    ASSERT_NE(chime.clip, nullptr);
    EXPECT_FLOAT_EQ(chime.clip->length, 1.5f);
    const auto flower = assets_->LoadAsset("meadow_flower");
    ASSERT_NE(flower.sprite, nullptr);
    EXPECT_EQ(flower.sprite->size, engine::Vec2(128.f, 128.f));
    EXPECT_FALSE(assets_->LoadAsset("nothing"));
    // Held assets outlive the unloaded bundle; a copy of the template plays.
    assets_->UnloadAssets();
    // The bundle is already closed; `ball` alone keeps the template alive for this copy.
    engine::GameObject& copy = engine().instantiate(*ball.tmpl, engine::Vec3(0.f, 5.f, 0.f));
    EXPECT_EQ(copy.name(), "MeadowBall(Clone)");
    // Thirty frames are enough to see movement. The check compares with the starting height only
    // and does not depend on exact physics.
    for (int i = 0; i < 30; ++i) engine().step();
    EXPECT_LT(copy.transform().position().y, 5.f) << "its body falls";
}

TEST_F(AssetManagerTest, TheBundlesSceneLoadsAndPlays) {
    web_.answers[std::string(kBase) + "meadow.bundle"] = ScriptedAnswer{200, sampleBundle()};
    run("meadow.bundle");
    ASSERT_NE(assets_->bundle(), nullptr);
    engine::LogCapture log;
    // Only requests the scene. It is not there after the first frame below but is after the
    // second, and the bundle may be closed in between.
    assets_->LoadSceneFromBundle();
    EXPECT_TRUE(log.contains("LoadSceneFromBundle scenes/Meadow.json"));
    assets_->UnloadAssets();  // the loading scene keeps what it needs
    engine().step();
    EXPECT_EQ(engine().find("Ball"), nullptr) << "loaded at the end of the next frame";
    engine().step();
    EXPECT_EQ(engine().scenes().activeSceneName(), "Meadow");
    // The scene is not in the content folder's build list, so it has no index there.
    EXPECT_EQ(engine().scenes().activeSceneBuildIndex(), -1);
    EXPECT_NE(engine().find("NorrikPlugin"), nullptr) << "the manager survives";
    engine::GameObject* ball = engine().find("Ball");
    ASSERT_NE(ball, nullptr);
    // Long enough for the ball to land and settle. It rests half a unit above the ground's top:
    // -2.5 + 0.5 = -2.0.
    for (int i = 0; i < 240; ++i) engine().step();
    // It fell from y = 3 and rests on the ground, whose top is at -2.5.
    EXPECT_NEAR(ball->transform().position().y, -2.0f, 0.1f);
}

// Downloads that must store nothing: the folder stays byte-identical, no temporary file stays,
// and no bundle opens.
TEST_F(AssetManagerTest, FailedOrBadDownloadsStoreNothing) {
    // Lies outside the storage folder, so building the test archives does not show up in the
    // snapshots.
    const fs::path scratch = dir_.path() / "scratch.zip";
    // This manifest and the template below are valid on their own. Cases that share them differ in
    // one thing only, which ties the logged reason to that one fault.
    const std::string manifest =
        R"({"bundle": 1, "assets": {"MeadowBall": "templates/MeadowBall.json"}, "scenes": []})";
    const std::string ball = R"({"name": "MeadowBall", "components": [{"type": "Rigidbody2D"}]})";
    struct Case {
        const char* what;
        ScriptedAnswer answer;
        const char* logged;  // nullptr: no line is expected (an empty body)
    };
    // Ordered roughly by how far a download gets: the transfer, the archive, the manifest, then
    // the content. The 404 case carries a perfectly good bundle as its body, so it has to be
    // refused for its status alone. The cut transfer has no status, and its error text is logged
    // instead.
    const std::vector<Case> cases = {
        {"error status with a body", {404, sampleBundle()}, "failed (status 404)"},
        {"server error", {500, {'x'}}, "failed (status 500)"},
        {"cut half-way", {0, {'P', 'K'}, "connection cut"}, "failed (connection cut)"},
        {"empty body", {200, {}}, nullptr},
        {"not a zip", {200, {'<', 'h', 't', 'm', 'l', '>'}}, "not a zip archive"},
        {"zip that is not a bundle",
         {200, zipBytes(scratch, {{"readme.txt", "hi"}})},
         "not a bundle (no bundle.json)"},
        {"manifest naming a missing file",
         {200, zipBytes(scratch, {{"bundle.json", manifest}})},
         "the manifest names \"templates/MeadowBall.json\", which is not in the archive"},
        {"file climbing out",
         {200, zipBytes(scratch, {{"bundle.json", manifest},
                                  {"templates/MeadowBall.json", ball},
                                  {"../outside.json", "{}"}})},
         "file \"../outside.json\" climbs out of the archive"},
        {"absolute file",
         {200, zipBytes(scratch, {{"bundle.json", manifest},
                                  {"templates/MeadowBall.json", ball},
                                  {"/etc/evil", "{}"}})},
         "file \"/etc/evil\" climbs out of the archive"},
        {"manifest that is not JSON",
         {200, zipBytes(scratch, {{"bundle.json", "{"}})},
         "bundle.json: not valid JSON"},
        {"manifest of another version",
         {200,
          zipBytes(scratch, {{"bundle.json", R"({"bundle": 2, "assets": {}, "scenes": []})"}})},
         "\"bundle\" must be 1"},
        {"bad template content",
         {200, zipBytes(scratch, {{"bundle.json", manifest},
                                  {"templates/MeadowBall.json", R"({"name": "MeadowBall",
                                    "components": [{"type": "NoSuchComponent"}]})"}})},
         "unknown component type \"NoSuchComponent\""},
        {"asset missing from its file",
         {200, zipBytes(scratch, {{"bundle.json", manifest},
                                  {"templates/MeadowBall.json", R"({"name": "Other"})"}})},
         "the manifest's asset \"MeadowBall\" is not in templates/MeadowBall.json"},
    };
    // A bundle stored before stays as it is.
    fs::create_directories(store_);
    // Not a real bundle, which does not matter here: it is never opened, only its bytes are
    // compared.
    tk_test::writeFile(store_ / "earlier.bundle", "earlier bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot(store_);
        // The same name serves for all cases. This works because nothing is stored, so each round
        // has to download again and meets its own answer.
        web_.answers[std::string(kBase) + "b"] = c.answer;
        engine::LogCapture log;
        run("b");
        EXPECT_EQ(snapshot(store_), before);
        EXPECT_FALSE(fs::exists(store_ / "b"));
        EXPECT_TRUE(noTemporaryFiles());
        EXPECT_EQ(assets_->bundle(), nullptr);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged)) << "expected a line with: " << c.logged;
        } else {
            // An empty body is the one case without an expected line. It stores nothing, and it
            // must not log an error either.
            EXPECT_FALSE(log.anyAt(engine::LogLevel::Error));
        }
        // No request is left open that could reach into the next round.
        EXPECT_EQ(web_.pending(), 0u);
    }
}

TEST_F(AssetManagerTest, UnsafeBundleNamesAreRefused) {
    // Covers the empty name, both kinds of path separator, parent folders, two dots inside a name
    // and control characters up to 0x7f. A leading dot is refused as well; the manager's own
    // temporary files begin with one.
    const char* names[] = {"",     "../escape", "a/b",       "a\\b", "..",     ".hidden",
                           "a..b", "bad\nname", "tab\there", "/abs", "nul\x7f"};
    // Taken of the whole test folder and not just the storage, because "../escape" would land
    // beside the storage folder.
    const auto before = snapshot(dir_.path());
    for (const char* name : names) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        run(name);
        EXPECT_TRUE(log.contains("AssetManager: refused bundle name"));
        EXPECT_FALSE(log.contains("\n")) << "control characters are not logged as they are";
    }
    // Names are checked before the download, so a refused one never becomes part of an address.
    EXPECT_TRUE(web_.sent.empty());
    EXPECT_EQ(snapshot(dir_.path()), before) << "nothing written anywhere";
}

TEST_F(AssetManagerTest, NamesAreEncodedIntoTheAddress) {
    // The space becomes %20 and the question mark %3F; left as it is, the mark would begin the
    // query part of the address. The stored file keeps the plain name.
    web_.answers[std::string(kBase) + "two%20words%3F"] = ScriptedAnswer{200, sampleBundle()};
    run("two words?");
    EXPECT_EQ(web_.sent, std::vector<std::string>{std::string(kBase) + "two%20words%3F"});
    EXPECT_TRUE(fs::is_regular_file(store_ / "two words?"));
}

TEST_F(AssetManagerTest, StoredFileThatIsNotABundleLeavesNoBundleOpen) {
    fs::create_directories(store_);
    tk_test::writeFile(store_ / "broken.bundle", "not a zip");
    engine::LogCapture log;
    run("broken.bundle");
    EXPECT_EQ(assets_->bundle(), nullptr);
    // A file under that name counts as present whatever it contains, and failing to open it does
    // not lead to a download.
    EXPECT_TRUE(web_.sent.empty()) << "a stored bundle is never downloaded again";
    EXPECT_TRUE(log.contains("not a zip archive"));
}

TEST_F(AssetManagerTest, UnwritableStorageStoresNothingAndSaysSo) {
    // The storage folder's place is taken by a file: nothing can be written there.
    fs::create_directories(store_.parent_path());
    // A file where the folder should be makes writing fail even for a user whom file permissions
    // would not stop.
    tk_test::writeFile(store_, "in the way");
    web_.answers[std::string(kBase) + "m"] = ScriptedAnswer{200, sampleBundle()};
    engine::LogCapture log;
    run("m");
    EXPECT_TRUE(log.contains("AssetManager: cannot write into"));
    // The file in the way is neither replaced nor removed to make room for the folder.
    EXPECT_EQ(tk_test::readFile(store_), "in the way");
    EXPECT_EQ(assets_->bundle(), nullptr);
}

TEST_F(AssetManagerTest, EndedHostCancelsItsDownload) {
    // 100 polls keep the download open long enough for its host to be destroyed in the middle.
    web_.answers[std::string(kBase) + "m"] = ScriptedAnswer{200, sampleBundle(), {}, 100};
    engine::GameObject& host = engine().createObject("Host");
    // The sequence belongs to this component and not to the plugin manager, so it ends together
    // with the object.
    host.addComponent<engine::Rigidbody2D>().startSequence(assets_->DownloadOrLoadBundle("m"));
    engine().step();
    ASSERT_EQ(web_.pending(), 1u);
    engine().destroy(host);
    // The object's end takes effect in this frame, and the abandoned sequence cancels its request.
    // It is not left to finish unobserved, so nothing is stored.
    engine().step();
    EXPECT_EQ(web_.pending(), 0u);
    EXPECT_EQ(web_.cancelled.size(), 1u);
    EXPECT_FALSE(fs::exists(store_ / "m"));
}

TEST_F(AssetManagerTest, SceneWithoutABundleIsRefused) {
    engine::LogCapture log;
    // Asking for a scene with no bundle open is answered with a log line and does not throw.
    assets_->LoadSceneFromBundle();
    EXPECT_TRUE(log.contains("without an open scene bundle"));
}

}  // namespace
