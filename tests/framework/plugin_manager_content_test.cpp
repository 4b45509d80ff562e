// The manager together with authored content: the packaged "PluginResources" template, scenes
// that carry framework objects, and scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/game_object.h"

#include "engine/content/registry.h"
#include "engine/scene_manager.h"
#include "framework/plugin_manager.h"
#include "framework/plugin_resources.h"
#include "framework/register_framework.h"
#include "framework_fixture.h"

using NorrikPlugin::PluginManager;
using NorrikPlugin::PluginResources;
using tk_test::writeFile;

namespace {

// The loop has no exit, so the count grows for as long as something keeps resuming the sequence.
// The counter is held by reference, so the variable behind it must exist at each resumption.
engine::Sequence countFrames(int& frames) {
    while (true) {
        ++frames;
        co_await engine::NextFrame{};
    }
}

class PluginManagerContentTest : public tk_test::EngineTest {
  protected:
    // Registers the framework types first, so that the type names in the JSON below can be
    // resolved to components when content is read. The registry is global and this runs before
    // each test, so the registration has to tolerate being repeated.
    void SetUp() override {
        NorrikPlugin::registerFrameworkComponents(engine::content::ComponentRegistry::global());
        EngineTest::SetUp();
    }

    // A content folder; `resourcesComponent` puts the PluginResources component on the template.
    std::filesystem::path writeContent(bool resourcesComponent = true) {
        const auto dir = dir_.path() / "content";
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        // The names listed here match the files written under scenes. A new scene for these tests
        // needs both its file and an entry in this list.
        writeFile(dir / "build.json", R"({"scenes": ["First", "Second", "Framed"]})");
        // Without the component the array comes out empty but the template and its children
        // remain. That separates "template found but unusable" from "no template at all".
        writeFile(dir / "templates" / "PluginResources.json",
                  std::string(R"({"name": "PluginResources", "components": [)") +
                      (resourcesComponent ? R"({"type": "PluginResources"})" : "") +
                      R"(], "children": [{"name": "Panel", "children": [{"name": "Button"}]}]})");
        writeFile(dir / "scenes" / "First.json", R"({"objects": [{"name": "Ground"}]})");
        writeFile(dir / "scenes" / "Second.json", R"({"objects": [{"name": "Other"}]})");
        // This scene brings its own manager and its own resource object. The child "Local" marks
        // that object: the packaged template has "Panel" instead, so a test can tell which of the
        // two a manager ended up with.
        writeFile(dir / "scenes" / "Framed.json", R"({"objects": [
            {"name": "Carrier", "components": [{"type": "PluginManager"}]},
            {"name": "PluginResources", "components": [{"type": "PluginResources"}],
             "children": [{"name": "Local"}]}
        ]})");
        return dir;
    }

    // ASSERT needs a function returning void. A failed load is reported here and ends this helper
    // alone; the calling test carries on.
    void loadNow(const char* scene) { ASSERT_TRUE(engine().scenes().loadSceneNow(scene)); }
};

// "First" holds no object called "PluginResources", so the manager has to copy the packaged
// template. The "(Clone)" suffix is the evidence of a copy, and the path lookup shows that the
// nested children were copied with it.
TEST_F(PluginManagerContentTest, PackagedTemplateIsPlacedUnderTheManager) {
    makeEngine(false, writeContent());
    loadNow("First");
    PluginManager* m = PluginManager::Instance(engine());
    ASSERT_NE(m, nullptr);
    PluginResources* resources = m->Resources();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->gameObject().name(), "PluginResources(Clone)");
    EXPECT_EQ(resources->gameObject().parent(), &m->gameObject());
    EXPECT_NE(resources->GetChildObject("Panel/Button"), nullptr);
}

// The template exists, but its component is what Resources() hands out, so the result is null.
TEST_F(PluginManagerContentTest, TemplateWithoutTheComponentLeavesResourcesEmpty) {
    makeEngine(false, writeContent(/*resourcesComponent=*/false));
    PluginManager* m = PluginManager::Instance(engine());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Resources(), nullptr);
    EXPECT_NE(m->analytics(), nullptr) << "the services do not depend on it";
}

TEST_F(PluginManagerContentTest, SceneLoadKeepsManagerResourcesAndSequences) {
    makeEngine(false, writeContent());
    loadNow("First");
    PluginManager* m = PluginManager::Instance(engine());
    ASSERT_NE(m, nullptr);
    // Keeps the game object rather than the component, so that the check after the scene change
    // can look the component up again and compare it with what the manager returns.
    engine::GameObject* resources = &m->Resources()->gameObject();
    int frames = 0;
    m->startSequence(countFrames(frames));
    engine().step();
    // Taken after one frame, so the later comparison measures progress made after the scene change
    // and not the start of the sequence.
    const int before = frames;

    // Unlike loadSceneNow, this load is followed by a step before its result is checked: "Ground"
    // must be gone and "Other" present by the end of that frame.
    ASSERT_TRUE(engine().scenes().loadScene("Second"));
    engine().step();
    EXPECT_EQ(engine().scenes().activeSceneName(), "Second");
    EXPECT_EQ(engine().find("Ground"), nullptr);
    EXPECT_NE(engine().find("Other"), nullptr);

    EXPECT_EQ(PluginManager::Instance(engine()), m);
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 1);
    EXPECT_EQ(m->Resources(), resources->getComponent<PluginResources>());
    EXPECT_EQ(resources->parent(), &m->gameObject());
    engine().step();
    engine().step();
    // Three steps follow the reading of the counter. With a reading of 1 the count must reach at
    // least 3, so one frame may be lost to the scene change, but a sequence that stopped at the
    // load fails.
    EXPECT_GT(frames, before + 1) << "the manager's sequence kept running";
}

// The manager made for "First" is already in place when "Framed" arrives with a second one on
// "Carrier". The whole carrier object goes, not just its component, and the first manager keeps
// the resources it had.
TEST_F(PluginManagerContentTest, SceneCarryingASecondManagerLosesIt) {
    makeEngine(false, writeContent());
    loadNow("First");
    PluginManager* first = PluginManager::Instance(engine());
    ASSERT_NE(first, nullptr);
    PluginResources* firstResources = first->Resources();
    loadNow("Framed");
    engine().step();
    EXPECT_EQ(engine().find("Carrier"), nullptr);
    EXPECT_EQ(PluginManager::Instance(engine()), first);
    EXPECT_EQ(first->Resources(), firstResources);
    // The scene's own resource object is an ordinary scene object then.
    engine::GameObject* local = engine().find("PluginResources");
    // The first manager's copy is named "PluginResources(Clone)", so this exact name finds the
    // scene's object. Having no parent shows that the surviving manager did not adopt it.
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parent(), nullptr);
}

// Here no manager exists before the load, so the one on "Carrier" takes the role. It adopts the
// resource object from the same scene instead of copying the template.
TEST_F(PluginManagerContentTest, SceneCarryingTheFirstManagerReusesItsResourceObject) {
    makeEngine(false, writeContent());
    loadNow("Framed");
    PluginManager* m = PluginManager::Instance(engine());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "Carrier");
    EXPECT_EQ(objectsNamed("NorrikPlugin"), 0);
    ASSERT_NE(m->Resources(), nullptr);
    engine::GameObject& resources = m->Resources()->gameObject();
    EXPECT_EQ(resources.name(), "PluginResources") << "no copy of the template was made";
    EXPECT_EQ(objectsNamed("PluginResources(Clone)"), 0);
    EXPECT_EQ(resources.parent(), &m->gameObject());
    // "Local" exists in the scene's object and not in the packaged template, so finding it proves
    // which one was adopted.
    EXPECT_NE(m->Resources()->GetChildObject("Local"), nullptr);

    // Both objects came from "Framed", so an ordinary scene change would take them away. They must
    // outlive it, children included.
    ASSERT_TRUE(engine().scenes().loadScene("Second"));
    engine().step();
    EXPECT_EQ(PluginManager::Instance(engine()), m);
    EXPECT_NE(m->Resources()->GetChildObject("Local"), nullptr);
}

}  // namespace
