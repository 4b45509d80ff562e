// Scene loads: at the end of the frame, asynchronously, by build index; persistent objects and
// their sequences survive; a bad scene keeps the current one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"

namespace {

namespace fs = std::filesystem;

// Counts frames in a sequence it starts on its own object.
struct StFrameCounter : engine::Component {
    // Stays at 0 during the frame in which start() runs, because count() waits before it adds.
    int frames = 0;
    // Points at a counter local to a test and is shared by every StFrameCounter, so Keeper and
    // Temp add to the same total. Null switches the shared count off; a test that sets it has to
    // clear it before its local goes out of scope.
    static inline int* sharedCount = nullptr;
    void start() override { startSequence(count()); }
    // Waits first and counts afterwards, so the frame that starts the sequence adds nothing: four
    // steps after loading give frames == 3. The loop has no exit of its own, so the sequence ends
    // only when the engine drops it.
    engine::Sequence count() {
        while (true) {
            co_await engine::NextFrame{};
            ++frames;
            if (sharedCount != nullptr) ++*sharedCount;
        }
    }
};

// Asks for a scene load from update(), and notes what it sees later in the same frame. Its
// object goes with the scene, so what it saw is kept in statics.
struct StLoader : engine::Component {
    std::string scene;
    // Statics carry over from one test to the next in the same process, so a test has to reset
    // this before it activates the loader.
    static inline bool asked = false;
    static inline std::string sceneInLateUpdate;
    // Binds the "scene" key of the component's JSON to the member; in kFirst it delivers "Second".
    static void reflect(engine::content::Fields<StLoader>& f) {
        f.field("scene", &StLoader::scene);
    }
    // Runs in each frame the object is active and stores whether the request was accepted, not
    // whether the scene has changed.
    void update() override { asked = engine().scenes().loadScene(scene); }
    void lateUpdate() override { sceneInLateUpdate = engine().scenes().activeSceneName(); }
};

// The registry is global to the process while SetUp runs once per test, so a second call must add
// nothing. Finding one name stands for both, since they are added together; a further component
// belongs after this check with the others.
void registerTestComponents() {
    auto& registry = engine::content::ComponentRegistry::global();
    if (registry.find("StFrameCounter") != nullptr) return;
    registry.add<StFrameCounter>("StFrameCounter");
    registry.add<StLoader>("StLoader");
}

// Keeper and Temp carry the same component and differ in persistence, which lets a test compare
// their fates across a load. KeeperChild has no persistent mark of its own, so it can survive only
// through its parent. Loader starts inactive, otherwise its first update would replace the scene
// in tests that don't want it.
constexpr const char* kFirst = R"json({
  "objects": [
    {"id": "keeper", "name": "Keeper", "persistent": true,
     "components": [{"type": "StFrameCounter"}],
     "children": [{"name": "KeeperChild"}]},
    {"id": "temp", "name": "Temp", "components": [{"type": "StFrameCounter"}]},
    {"name": "Loader", "components": [{"type": "StLoader", "scene": "Second"}], "active": false}
  ]
})json";
// The position has two numbers; the load test expects the third coordinate to come out as 0.
constexpr const char* kSecond = R"json({
  "objects": [{"id": "arrival", "name": "Arrival", "tag": "Finish", "position": [1, 2]}]
})json";

// Gives each test its own content folder and an engine in which "First" is already the active
// scene. Tests may write further scene files into the folder before loading them.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTestComponents();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates test runs going on at the same time, and the test name
        // separates tests within one run.
        dir = fs::temp_directory_path() /
              ("tk-scenes-" + std::to_string(::getpid()) + "-" + info->name());
        fs::create_directories(dir / "scenes");
        // The order in this list sets the build indices: First is 0 and Second is 1. Broken, and
        // the scenes that tests write later, exist on disk but have no place in the list.
        write("build.json", R"json({"scenes": ["First", "Second"]})json");
        write("scenes/First.json", kFirst);
        write("scenes/Second.json", kSecond);
        // Valid JSON with a component type that is not registered, so the load fails on the
        // scene's meaning and not on its syntax.
        write("scenes/Broken.json",
              R"json({"objects": [{"name": "X", "components": [{"type": "Missing"}]}]})json");
        engine::EngineConfig config;
        config.contentDir = dir;
        config.dataDir = dir / "data";
        e = std::make_unique<engine::Engine>(config);
        // Has to be set before the first load, or "First#0" would be missing from the record that
        // tests compare. It captures the fixture, which outlives the engine because TearDown
        // resets the engine first.
        e->events().sceneLoaded = [this](const std::string& name, int index) {
            loaded.push_back(name + "#" + std::to_string(index));
        };
        // Takes effect without a step, so a test body starts with the scene in place but with no
        // frame run. A failure here is fatal and keeps the body from running.
        ASSERT_TRUE(e->scenes().loadSceneNow("First"));
    }
    void TearDown() override {
        // The engine goes first, while its content and data folders still exist. The error_code
        // overload then keeps a failed removal from throwing out of TearDown.
        e.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // engine reads it. The parent folder must exist already; an existing file is overwritten.
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir / relative) << text;
    }

    fs::path dir;
    std::unique_ptr<engine::Engine> e;
    std::vector<std::string> loaded;
};

TEST_F(SceneTest, LoadNowBuildsTheSceneAndRecordsIds) {
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    EXPECT_EQ(e->scenes().activeSceneBuildIndex(), 0);
    EXPECT_EQ(e->scenes().sceneCountInBuildList(), 2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First#0"}));
    // Ids and names are separate keys: "temp" is the id and "Temp" the name of the same object. An
    // unknown id gives a reference whose get() is null.
    EXPECT_EQ(e->scenes().objectById("temp").get(), e->find("Temp"));
    EXPECT_EQ(e->scenes().objectById("nobody").get(), nullptr);
    EXPECT_EQ(e->find("Loader"), nullptr);  // authored inactive
    EXPECT_NE(e->find("KeeperChild"), nullptr);
}

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrame) {
    e->step();
    engine::GameObject* loaderObject = nullptr;
    // Walks the whole object list because find() passes over inactive objects, and Loader is still
    // inactive here.
    for (engine::GameObject* o : e->objects()) {
        if (o->name() == "Loader") loaderObject = o;
    }
    ASSERT_NE(loaderObject, nullptr);
    StLoader::asked = false;
    loaderObject->setActive(true);
    e->step();  // start; update asks for "Second"; the load applies after late update
    EXPECT_TRUE(StLoader::asked);
    // Late update of the requesting frame still saw the old scene, which shows that the request is
    // held back until later in that same step.
    EXPECT_EQ(StLoader::sceneInLateUpdate, "First");
    EXPECT_EQ(e->scenes().activeSceneName(), "Second");
    EXPECT_EQ(e->find("Temp"), nullptr);
    ASSERT_NE(e->find("Arrival"), nullptr);
    EXPECT_EQ(e->find("Arrival")->tag(), "Finish");
    EXPECT_EQ(e->find("Arrival")->transform().position(), engine::Vec3(1.f, 2.f, 0.f));
    EXPECT_EQ(e->scenes().objectById("arrival").get(), e->find("Arrival"));
    // The ids of the old scene go with its objects, while the new scene's ids can be looked up at
    // once.
    EXPECT_EQ(e->scenes().objectById("temp").get(), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First#0", "Second#1"}));
}

TEST_F(SceneTest, LoadAskedBetweenFramesAppliesAtTheEndOfTheNextStep) {
    ASSERT_TRUE(e->scenes().loadScene("Second"));
    // The accepted request has changed nothing yet: the old scene and its objects stay until the
    // step finishes.
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    EXPECT_NE(e->find("Temp"), nullptr);
    e->step();
    EXPECT_EQ(e->scenes().activeSceneName(), "Second");
    EXPECT_EQ(e->find("Temp"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsAndTheirSequencesSurvive) {
    e->step();  // counters start
    for (int i = 0; i < 3; ++i) e->step();
    // The raw pointer is kept across the load on purpose. Comparing it later shows that the same
    // component survived, not a fresh copy with the same name.
    auto* keeper = e->find("Keeper")->getComponent<StFrameCounter>();
    const int before = keeper->frames;
    EXPECT_EQ(before, 3);

    ASSERT_TRUE(e->scenes().loadScene("Second"));
    e->step();
    for (int i = 0; i < 3; ++i) e->step();
    ASSERT_NE(e->find("Keeper"), nullptr);
    EXPECT_EQ(e->find("Keeper")->getComponent<StFrameCounter>(), keeper);
    EXPECT_NE(e->find("KeeperChild"), nullptr);
    // One step applies the load and three follow, and the sequence ran in each: 3 + 4 = 7.
    EXPECT_EQ(keeper->frames, before + 4);
    EXPECT_EQ(e->find("Temp"), nullptr);
    EXPECT_EQ(e->objectCount(), 3u);  // Keeper, KeeperChild, Arrival
}

TEST_F(SceneTest, NonPersistentSequencesEndWithTheirScene) {
    // Starts both counters while sharedCount is still null, so each is waiting for its next frame
    // when the counting begins.
    e->step();
    int atLoad = 0;
    StFrameCounter::sharedCount = &atLoad;
    ASSERT_TRUE(e->scenes().loadScene("Second"));
    e->step();
    int after = 0;
    // Switching the target between steps splits the count: the load frame goes to atLoad, and the
    // two frames after it go to after.
    StFrameCounter::sharedCount = &after;
    e->step();
    e->step();
    StFrameCounter::sharedCount = nullptr;
    EXPECT_EQ(atLoad, 2);  // both counters ran in the frame of the load
    EXPECT_EQ(after, 2);   // then only Keeper's
}

// An asynchronous load needs one step more than loadScene: after the first step the old scene is
// still active, and the second one swaps it and marks the operation done.
TEST_F(SceneTest, AsyncLoadCompletesAtTheEndOfTheNextFrame) {
    auto op = e->scenes().loadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone);
    e->step();
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    e->step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(e->scenes().activeSceneName(), "Second");
}

TEST_F(SceneTest, LoadsByBuildIndex) {
    ASSERT_TRUE(e->scenes().loadScene(1));
    e->step();
    EXPECT_EQ(e->scenes().activeSceneName(), "Second");
    EXPECT_EQ(e->scenes().activeSceneBuildIndex(), 1);

    engine::LogCapture log;
    // Valid indices are 0 and 1, so 2 is the first one past the end and -1 lies below the start.
    // Both are refused at once, without a step.
    EXPECT_FALSE(e->scenes().loadScene(2));
    EXPECT_FALSE(e->scenes().loadScene(-1));
    EXPECT_EQ(log.count("Cannot load scene at build index 2: the build list has 2 scenes"), 1);
}

TEST_F(SceneTest, SceneOutsideTheBuildListHasIndexMinusOne) {
    // Written after the engine was created, so the scene is found by its file at load time
    // although build.json doesn't list it.
    write("scenes/Extra.json", R"json({"objects": []})json");
    ASSERT_TRUE(e->scenes().loadSceneNow("Extra"));
    EXPECT_EQ(e->scenes().activeSceneBuildIndex(), -1);
    EXPECT_EQ(loaded.back(), "Extra#-1");
}

TEST_F(SceneTest, BadSceneKeepsTheCurrentOne) {
    e->step();
    const std::size_t before = e->objectCount();
    engine::LogCapture log;
    // The bad component type is reported by the call itself, before any step, so nothing is queued
    // that could remove First.
    EXPECT_FALSE(e->scenes().loadScene("Broken"));
    auto op = e->scenes().loadSceneAsync("Nowhere");
    e->step();
    e->step();
    // A failed asynchronous load still hands back an operation, but isDone stays false; code that
    // waits on it alone would not finish.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    EXPECT_EQ(e->objectCount(), before);
    EXPECT_NE(e->find("Temp"), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text,
              "Cannot load scene \"Broken\": " + dir.filename().string() +
                  "/scenes/Broken.json: object \"X\": unknown component type \"Missing\"");
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves its ending open.
    EXPECT_EQ(log.lines()[1].text.rfind("Cannot load scene \"Nowhere\": no scene named", 0), 0u);
    // Only the load from SetUp is recorded; failed loads don't reach the sceneLoaded callback.
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(SceneTest, LastOfSeveralLoadsInOneFrameWins) {
    write("scenes/Third.json", R"json({"objects": [{"name": "Three"}]})json");
    ASSERT_TRUE(e->scenes().loadScene("Second"));
    // Replaces the pending request instead of queueing behind it. Both calls return true, so true
    // doesn't promise that this scene will become active.
    ASSERT_TRUE(e->scenes().loadScene("Third"));
    e->step();
    EXPECT_EQ(e->scenes().activeSceneName(), "Third");
    EXPECT_EQ(e->find("Arrival"), nullptr);
    EXPECT_NE(e->find("Three"), nullptr);
}

}  // namespace
