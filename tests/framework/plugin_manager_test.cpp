/*
 * Checks the life of the plugin manager: creation on first request, adoption of one that already
 * sits on an object, removal of a second one, and separate managers for separate engines. A
 * typical test prepares objects, obtains the manager and then advances the engine with step(),
 * because removal, the web view relay and the end of a sequence take effect on a later frame. What
 * must be found at creation, such as a resource object, therefore has to exist before the manager
 * is first requested. The relay is the path that crosses threads: a flag may be raised elsewhere,
 * while subscribers run inside step().
 */
#include "framework/plugin_manager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/assets/asset_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/plugin_resources.h"
#include "framework_fixture.h"

using NorrikPlugin::PluginManager;
using NorrikPlugin::PluginResources;

namespace {

class PluginManagerTest : public tk_test::EngineTest {
  protected:
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference. Since the call may create the manager, a test must do its
    // scene preparation before calling this.
    PluginManager& manager() {
        PluginManager* m = PluginManager::Instance(engine());
        EXPECT_NE(m, nullptr);
        return *m;
    }
};

TEST_F(PluginManagerTest, InstanceIsCreatedOnceOnAPersistentObject) {
    PluginManager* first = PluginManager::Instance(engine());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PluginManager::Instance(engine()), first);
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 1);
    EXPECT_EQ(first->gameObject().name(), "NorrikPlugin");
    EXPECT_TRUE(first->gameObject().persistent());

    EXPECT_NE(first->analytics(), nullptr);
    EXPECT_NE(first->ui(), nullptr);
    EXPECT_NE(first->webView(), nullptr);
    ASSERT_NE(first->localization(), nullptr);
    // Without a table the service still exists, and GetText answers with the fallback passed as
    // its second argument.
    EXPECT_FALSE(first->localization()->isReady()) << "the shipped settings name no table";
    EXPECT_EQ(first->localization()->GetText("ok", "Ok"), "Ok");
    // The cross-promotion service comes last; with the placeholder content host it fetches
    // nothing and is ready at once.
    ASSERT_NE(first->moreAppsThumb(), nullptr);
    EXPECT_TRUE(first->moreAppsThumb()->readyToDisplay());
    EXPECT_EQ(first->playerInfo(), nullptr);
    // No content library: no resource template either.
    EXPECT_EQ(first->Resources(), nullptr);

    // Asks again after a frame, so that a manager replaced or duplicated by its first update would
    // be noticed.
    engine().step();
    EXPECT_EQ(PluginManager::Instance(engine()), first);
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 1);
    // The f suffix matters in this exact comparison: 1.1 as a double is a different value from
    // 1.1f.
    EXPECT_EQ(PluginManager::version, 1.1f);
}

TEST_F(PluginManagerTest, EachEngineAliveAtOnceHasItsOwnManager) {
    PluginManager* first = PluginManager::Instance(engine());
    ASSERT_NE(first, nullptr);
    // A separate data directory keeps the two engines' event files apart, which the last check
    // relies on. It is declared before the engine that uses it, so it is also destroyed after it.
    tk_test::TempDir otherDir;
    engine::EngineConfig config;
    config.dataDir = otherDir.path();
    auto other = std::make_unique<engine::Engine>(config);
    PluginManager* second = PluginManager::Instance(*other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The manager must point back to the engine it was requested for, not to the one created
    // first.
    EXPECT_EQ(&second->engine(), other.get());
    EXPECT_EQ(PluginManager::Instance(engine()), first);
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 1);

    // The newer engine goes first; the older one's manager keeps working.
    other.reset();
    // Destroying the newer engine must not clear or redirect the older engine's entry. A single
    // shared instance pointer would fail here.
    EXPECT_EQ(PluginManager::Instance(engine()), first);
    first->analytics()->LogEvent("still here");
    engine().step();
    const std::string log = tk_test::readFile(eventLog());
    EXPECT_NE(log.find("still here"), std::string::npos) << log;
    // The event was logged through the older engine's manager, and the second directory must not
    // contain an event file at all.
    EXPECT_FALSE(std::filesystem::exists(otherDir.path() / "analytics-events.jsonl"));
}

// Each round replaces the fixture's engine and asks for a manager again. A reference left over
// from the previous engine would show up as a wrong engine pointer or a lost event.
TEST_F(PluginManagerTest, EnginesMadeOneAfterAnotherEachGetAWorkingManager) {
    for (int round = 0; round < 3; ++round) {
        makeEngine();
        PluginManager* m = PluginManager::Instance(engine());
        ASSERT_NE(m, nullptr) << "round " << round;
        EXPECT_EQ(&m->engine(), &engine());
        ASSERT_NE(m->analytics(), nullptr);
        m->analytics()->LogEvent("round " + std::to_string(round));
        engine().step();
        EXPECT_EQ(objectsNamed("NorrikPlugin"), 1);
    }
    // The last engine is gone before the file is read, so its shutdown cannot change the log
    // afterwards. The three events are expected in the same file, so a new engine must append to
    // it and not start it over.
    engine_.reset();
    const std::string log = tk_test::readFile(eventLog());
    for (const char* name : {"round 0", "round 1", "round 2"}) {
        EXPECT_NE(log.find(name), std::string::npos) << name;
    }
}

// The object, its component and its children are built before the manager is requested, because
// the manager looks for an existing resource object when it is created. It takes the object
// itself, so the component pointer stays the same and no second object of that name appears.
TEST_F(PluginManagerTest, ExistingPluginResourcesObjectIsReusedAndReparented) {
    engine::GameObject& resources = engine().createObject("PluginResources");
    auto& component = resources.addComponent<PluginResources>();
    engine::GameObject& panel = engine().createObject("Panel");
    panel.setParent(&resources);
    engine::GameObject& button = engine().createObject("Button");
    button.setParent(&panel);
    button.addComponent<engine::Camera>();

    PluginManager& m = manager();
    EXPECT_EQ(m.Resources(), &component);
    EXPECT_EQ(resources.parent(), &m.gameObject());
    // The object was created as an ordinary one; becoming persistent is part of being adopted.
    EXPECT_TRUE(resources.persistent());
    EXPECT_EQ(objectsNamed("PluginResources"), 1);

    EXPECT_EQ(component.GetChildObject("Panel"), &panel);
    // A slash separates levels, and each part names a direct child of the object reached so far:
    // first "Panel", then "Button" inside it. "Button" alone finds nothing because it is not a
    // direct child of the root.
    EXPECT_EQ(component.GetChildObject("Panel/Button"), &button);
    EXPECT_EQ(component.GetChildObject("Button"), nullptr) << "direct children by name";
    EXPECT_EQ(component.GetChildObject("Panel/Missing"), nullptr);
    // An empty path yields null, not the resource object itself.
    EXPECT_EQ(component.GetChildObject(""), nullptr);
    EXPECT_NE(component.GetChildComponent<engine::Camera>("Panel/Button"), nullptr);
    // Two different misses give the same null: "Panel" exists but carries no camera, while
    // "Nothing" does not exist at all.
    EXPECT_EQ(component.GetChildComponent<engine::Camera>("Panel"), nullptr);
    EXPECT_EQ(component.GetChildComponent<engine::Camera>("Nothing"), nullptr);
}

TEST_F(PluginManagerTest, InactivePluginResourcesObjectIsNotUsed) {
    engine::GameObject& hidden = engine().createObject("PluginResources");
    hidden.addComponent<PluginResources>();
    // Deactivated before the manager is created, so the search must pass it over. With no template
    // to fall back on, the resources stay null, and the hidden object is not moved under the
    // manager either.
    hidden.setActive(false);
    PluginManager& m = manager();
    EXPECT_EQ(m.Resources(), nullptr);
    EXPECT_EQ(hidden.parent(), nullptr);
}

// The caller owns each returned asset manager, and nothing is shared between two requests: the
// second address must not overwrite the first.
TEST_F(PluginManagerTest, EachAssetManagerIsNewAndServesItsAddress) {
    PluginManager& m = manager();
    std::unique_ptr<NorrikPlugin::AssetManager> a = m.GetAssetManager("https://a.example/");
    std::unique_ptr<NorrikPlugin::AssetManager> b = m.GetAssetManager("https://b.example/");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->uri, "https://a.example/");
    EXPECT_EQ(b->uri, "https://b.example/");
    // The storage folder is derived from the engine's data path and not from the address that was
    // passed in.
    EXPECT_EQ(a->localStoragePath, engine().persistentDataPath() / "DownloadedAssetBundles");
}

TEST_F(PluginManagerTest, FetchCanvasFindsTheFirstActiveCanvas) {
    PluginManager& m = manager();
    EXPECT_EQ(m.FetchCanvas(), nullptr) << "no UI root";
    engine::GameObject& hidden = engine().createObject("Hidden");
    hidden.addComponent<engine::Canvas>();
    hidden.setActive(false);
    // The hidden canvas was created first, so a search that ignored the active state would return
    // it here.
    EXPECT_EQ(m.FetchCanvas(), nullptr) << "an inactive canvas is not used";
    engine::GameObject& shown = engine().createObject("Canvas");
    engine::Canvas& canvas = shown.addComponent<engine::Canvas>();
    // A second active canvas makes the order count: the one created earlier has to win.
    engine().createObject("Later").addComponent<engine::Canvas>();
    EXPECT_EQ(m.FetchCanvas(), &canvas);
}

TEST_F(PluginManagerTest, SecondManagerRemovesItsOwnObject) {
    PluginManager& first = manager();
    engine::GameObject& carrier = engine().createObject("SceneCopy");
    // A reference that can report the object's disappearance. A plain pointer could not be tested
    // once the object has been destroyed.
    const engine::ObjectRef carrierRef = carrier.ref();
    auto& second = carrier.addComponent<PluginManager>();
    // Checked before any step, so the newcomer must already have recognised the first manager
    // while it was being added. The object lives until the step below; after that the reference to
    // the second manager must not be used.
    EXPECT_EQ(second.analytics(), nullptr) << "the newcomer creates no services";
    EXPECT_EQ(second.ui(), nullptr);
    EXPECT_EQ(PluginManager::Instance(engine()), &first);
    engine().step();
    EXPECT_EQ(carrierRef.get(), nullptr);
    EXPECT_EQ(PluginManager::Instance(engine()), &first);
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 1);
    // One more frame after the removal shows that the newcomer's departure did not unregister the
    // first manager.
    engine().step();
    EXPECT_EQ(PluginManager::Instance(engine()), &first);
}

TEST_F(PluginManagerTest, ManagerCarriedByASceneBecomesTheInstance) {
    engine::GameObject& carrier = engine().createObject("Framework");
    auto& m = carrier.addComponent<PluginManager>();
    // The component was added before anyone asked for an instance, so Instance finds it and
    // creates no "NorrikPlugin" object. The carrier becomes persistent just like a created one.
    EXPECT_EQ(PluginManager::Instance(engine()), &m);
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 0);
    EXPECT_TRUE(carrier.persistent());
    EXPECT_NE(m.analytics(), nullptr);
}

// The flag is consumed even when nobody listens. Otherwise a subscriber added later would be told
// of a closing that happened before it arrived.
TEST_F(PluginManagerTest, RelayFlagWithoutSubscriberIsClearedNextFrame) {
    PluginManager& m = manager();
    engine().step();
    m.requestWebViewClosedRelay();
    EXPECT_TRUE(m.webViewClosedRelayPending());
    engine().step();
    EXPECT_FALSE(m.webViewClosedRelayPending());
    EXPECT_FALSE(m.webViewClosed.hasSubscribers());
}

TEST_F(PluginManagerTest, RelayRaisesWebViewClosedOnceOnTheMainThread) {
    PluginManager& m = manager();
    std::vector<bool> statuses;
    std::vector<std::thread::id> threads;
    // Records the thread along with the status, so the test can check where the handler ran as
    // well as how often.
    const auto token = m.webViewClosed.subscribe([&](bool status) {
        statuses.push_back(status);
        threads.push_back(std::this_thread::get_id());
    });
    engine().step();
    EXPECT_TRUE(statuses.empty()) << "nothing before the flag is raised";

    // The web view's redirect callback runs on the native plug-in's thread.
    std::thread native([&] { m.requestWebViewClosedRelay(); });
    // Joining first guarantees that the flag is set before the next step, and that nothing else is
    // running while the vectors are read.
    native.join();
    EXPECT_TRUE(statuses.empty()) << "relayed by the next frame, not at once";
    engine().step();
    // The braces make a vector with one element, true. A second call or a status of false would
    // both fail.
    EXPECT_EQ(statuses, std::vector<bool>{true});
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    // A further frame without a new request adds nothing, so the first relay has cleared the flag.
    engine().step();
    EXPECT_EQ(statuses.size(), 1u);

    EXPECT_TRUE(m.webViewClosed.unsubscribe(token));
    // After unsubscribing, a new request still has its flag cleared by the step, but the old
    // handler is no longer called.
    m.requestWebViewClosedRelay();
    engine().step();
    EXPECT_EQ(statuses.size(), 1u);
    EXPECT_FALSE(m.webViewClosedRelayPending());
}

TEST_F(PluginManagerTest, RunAsSequenceRunsTheActionBeforeReturning) {
    PluginManager& m = manager();
    // Counts are compared with this baseline, since the manager or the engine may have sequences
    // of their own running.
    const std::size_t before = engine().sequences().running();
    int runs = 0;
    m.RunAsSequence([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // The action has already run, yet its sequence is still counted. It takes the following steps
    // to finish, and during them the action must not run a second time.
    EXPECT_EQ(engine().sequences().running(), before + 1);
    engine().step();
    engine().step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(engine().sequences().running(), before);

    m.RunAsSequence(nullptr);  // an empty action is harmless
    engine().step();
    engine().step();
    EXPECT_EQ(engine().sequences().running(), before);
}

TEST_F(PluginManagerTest, LogDiscardsItsMessage) {
    // The capture is in place before the call, so an empty list means that nothing was logged
    // during it.
    engine::LogCapture log;
    PluginManager::Log("anything at all");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
