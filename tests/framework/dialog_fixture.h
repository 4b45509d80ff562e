/*
 * Runs dialog code on a real engine over a throwaway content folder, so a test can drive it with
 * clicks and frames. SetUp writes the content and hooks up the event observer but builds no
 * engine. A test therefore changes files first, then calls start(), and only then uses ui(),
 * engine(), runFor() or alive(), which dereference what start() sets. Results are read back from
 * events_, urls_ and the engine's object list.
 */
#pragma once
// The dialogs on the shipped panel templates: a content folder with an empty scene, the
// game's asset table and the "ParentalGate" and "RateUs" templates copied from content/; an
// engine whose URL opener remembers what it was given; analytics events recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/platform/null_url_opener.h"
#include "engine/platform/platform.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "framework/analytics/analytics_client.h"
#include "framework/plugin_manager.h"
#include "framework/register_framework.h"
#include "framework/ui/ui_manager.h"
#include "framework_fixture.h"

namespace tk_test {

struct Reported {
    std::string name;
    std::map<std::string, std::string> params;
};

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NorrikPlugin::registerFrameworkComponents(engine::content::ComponentRegistry::global());
        NorrikPlugin::NorrikPluginConfig::overrideForTests(
            NorrikPlugin::NorrikPluginConfig::defaults());
        // The observer is set through a static call and captures this, so it has to be cleared
        // before the fixture is destroyed.
        NorrikPlugin::Analytics::AnalyticsClient::setObserver(
            [this](const std::string& name, const std::map<std::string, std::string>& params) {
                events_.push_back({name, params});
            });
        writeContent();
    }
    void TearDown() override {
        // The engine goes first, while the observer and events_ still exist, so an event reported
        // during its shutdown is still recorded.
        engine_.reset();
        NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
    }

    static std::string shipped(const std::string& relative) {
        return readFile(std::filesystem::path(TK_SOURCE_DIR) / "content" / relative);
    }

    // The content folder; tests may overwrite files before start().
    void writeContent() {
        content_ = dir_.path() / "content";
        std::filesystem::create_directories(content_ / "templates");
        std::filesystem::create_directories(content_ / "scenes");
        writeFile(content_ / "build.json", R"({"scenes": ["Empty"]})");
        writeFile(content_ / "scenes" / "Empty.json", R"({"objects": []})");
        writeFile(content_ / "assets.json", shipped("assets.json"));
        for (const char* t : {"ParentalGate", "RateUs"}) {
            writeFile(content_ / "templates" / (std::string(t) + ".json"),
                      shipped(std::string("templates/") + t + ".json"));
        }
    }

    void start(engine::Platform platform = {}) {
        // A test that passes its own opener keeps it; otherwise opened URLs go to urls_.
        if (platform.urls == nullptr) platform.urls = &urls_;
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{.contentDir = content_, .dataDir = dir_.path() / "data"},
            platform);
        // A failed assertion leaves only start(), not the test that called it, so plugin_ may
        // still be null afterwards.
        ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
        ASSERT_TRUE(engine_->scenes().loadSceneNow("Empty"));
        plugin_ = NorrikPlugin::PluginManager::Instance(*engine_);
        ASSERT_NE(plugin_, nullptr);
        ASSERT_NE(plugin_->ui(), nullptr);
    }

    NorrikPlugin::UI::UIManager& ui() { return *plugin_->ui(); }
    engine::Engine& engine() { return *engine_; }

    void runFor(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame at 60 a second: 0.25 s gives
        // 15.5, so 15 steps, and 0.005 s gives 0.8, so none.
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) engine_->step();
    }

    // The object named `name` under `root` (depth first), or nullptr.
    static engine::GameObject* under(engine::GameObject& root, const std::string& name) {
        // The root itself is not compared. A child is tested before its descendants and those
        // before the next sibling, so with duplicate names the first in that order wins.
        for (engine::GameObject* child : root.children()) {
            if (child->name() == name) return child;
            if (engine::GameObject* found = under(*child, name)) return found;
        }
        return nullptr;
    }

    // Clicks the button named `name` inside `root`, as a tap does.
    static void click(engine::GameObject& root, const std::string& name) {
        engine::GameObject* o = under(root, name);
        ASSERT_NE(o, nullptr) << name;
        auto* button = o->getComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Gives one entry per event of that name, in the order reported, with "?" where the key is
    // absent, so the size also counts the events.
    std::vector<std::string> feedback(const std::string& event, const std::string& key) const {
        std::vector<std::string> out;
        for (const Reported& e : events_) {
            if (e.name != event) continue;
            auto it = e.params.find(key);
            out.push_back(it != e.params.end() ? it->second : "?");
        }
        return out;
    }

    int alive(const std::string& name) const {
        int n = 0;
        for (const engine::GameObject* o : engine_->objects()) {
            // Objects merely marked for destruction are left out too, so a test need not wait for
            // their removal.
            n += (o->name() == name && !o->destroyed() && !o->pendingDestroy()) ? 1 : 0;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the folder and urls_ outlive the engine that was
    // given them.
    TempDir dir_;
    std::filesystem::path content_;
    engine::NullUrlOpener urls_;
    std::unique_ptr<engine::Engine> engine_;
    NorrikPlugin::PluginManager* plugin_ = nullptr;
    std::vector<Reported> events_;
};

}  // namespace tk_test
