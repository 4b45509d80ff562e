// What a component takes as it starts (takesAtStart) is readied at scene load for the copies of
// each template, the copies it places included; copies beyond that still start, from the heap,
// and removed copies hand their blocks to the next ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/start_takes.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/recycled_storage.h"
#include "engine/scene_manager.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::RecycledStorage;

// An element of a size no other storage of this process takes: 37 of them make a block of a
// class of its own.
struct StItem {
    double values[6] = {};
};
constexpr int kItems = 37;
constexpr std::size_t kListBytes = kItems * sizeof(StItem);

// Fills a list of `count` items as it starts, as a burst its particles.
struct StFiller : engine::Component {
    int count = 0;
    engine::RecycledList<StItem> items;
    static void reflect(engine::content::Fields<StFiller>& f) {
        f.field("count", &StFiller::count);
    }
    void takesAtStart(engine::content::StartTakes& takes) const {
        takes.list<StItem>(static_cast<std::size_t>(std::max(count, 0)));
    }
    void start() override {
        items.reserve(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) items.push_back({{static_cast<double>(k)}});
    }
};

// Places `copies` copies of `item` as it starts, as a rope its links.
struct StPlacer : engine::Component {
    const engine::content::Template* item = nullptr;
    int copies = 0;
    static void reflect(engine::content::Fields<StPlacer>& f) {
        f.field("item", &StPlacer::item);
        f.field("copies", &StPlacer::copies);
    }
    void takesAtStart(engine::content::StartTakes& takes) const {
        if (item != nullptr) takes.copies(*item, static_cast<std::size_t>(copies));
    }
    void start() override {
        if (item == nullptr) return;
        for (int k = 0; k < copies; ++k) {
            engine().instantiate(*item, {0.f, 0.f, 0.f}).setParent(&gameObject());
        }
    }
};

class StartTakesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& registry = engine::content::ComponentRegistry::global();
        if (registry.find("StFiller") == nullptr) {
            registry.add<StFiller>("StFiller");
            registry.add<StPlacer>("StPlacer");
        }
        dir_.write("build.json", R"({"scenes": ["Main"]})");
        dir_.write("assets.json", R"({})");
        dir_.write("templates/Crate.json", R"({"name": "Crate", "components": [
            {"type": "StFiller", "count": )" + std::to_string(kItems) +
                                               "}]}");
        // Three crates on a stack.
        dir_.write("templates/Stack.json", R"({"name": "Stack", "components": [
            {"type": "StPlacer", "item": {"template": "Crate"}, "copies": 3}]})");
        // Never placed: counting what it places must still end.
        dir_.write("templates/Loop.json", R"({"name": "Loop", "components": [
            {"type": "StPlacer", "item": {"template": "Loop"}, "copies": 2}]})");
        dir_.write("scenes/Main.json", R"({"objects": []})");
        engine::EngineConfig c;
        c.contentDir = dir_.path();
        c.dataDir = dir_ / "data";
        e_ = std::make_unique<engine::Engine>(c);
        ASSERT_TRUE(e_->content()->ok()) << e_->content()->error();
    }

    engine::GameObject& placeStack() {
        return e_->instantiate(*e_->content()->findTemplate("Stack"), {0.f, 0.f, 0.f});
    }
    // The crates' item lists, started.
    static std::vector<const StFiller*> cratesOf(const engine::GameObject& stack) {
        std::vector<const StFiller*> out;
        for (const engine::GameObject* c : stack.children()) {
            if (const auto* f = c->getComponent<StFiller>()) out.push_back(f);
        }
        return out;
    }

    tk_test::TempDir dir_{"start-takes"};
    std::unique_ptr<engine::Engine> e_;
};

TEST_F(StartTakesTest, SceneLoadReadiesTheBlocksOfWhatCopiesTakeAndPlaceAsTheyStart) {
    const std::size_t before = RecycledStorage::spareBlocks(kListBytes);
    ASSERT_TRUE(e_->scenes().loadSceneNow("Main"));
    // Two copies of each template: the crates' own two, and three for each of two stacks.
    EXPECT_GE(RecycledStorage::spareBlocks(kListBytes), std::max<std::size_t>(before, 2 + 2 * 3));
}

TEST_F(StartTakesTest, CopiesBeyondTheReadiedOnesStillStartWhole) {
    ASSERT_TRUE(e_->scenes().loadSceneNow("Main"));
    const std::size_t ready = RecycledStorage::spareBlocks(kListBytes);
    std::vector<engine::GameObject*> stacks;
    for (std::size_t k = 0; k < ready / 3 + 2; ++k) stacks.push_back(&placeStack());
    e_->step();  // the stacks start and place their crates
    e_->step();  // the crates start
    EXPECT_EQ(RecycledStorage::spareBlocks(kListBytes), 0u);
    for (const engine::GameObject* stack : stacks) {
        const auto crates = cratesOf(*stack);
        ASSERT_EQ(crates.size(), 3u);
        for (const StFiller* crate : crates) {
            ASSERT_EQ(crate->items.size(), static_cast<std::size_t>(kItems));
            EXPECT_EQ(crate->items.back().values[0], kItems - 1.0);
        }
    }
}

TEST_F(StartTakesTest, RemovedCopiesHandTheirBlocksToTheNextOnes) {
    ASSERT_TRUE(e_->scenes().loadSceneNow("Main"));
    engine::GameObject& first = placeStack();
    e_->step();
    e_->step();
    const std::size_t spareWhileUp = RecycledStorage::spareBlocks(kListBytes);
    std::set<const StItem*> used;
    for (const StFiller* crate : cratesOf(first)) used.insert(crate->items.data());
    ASSERT_EQ(used.size(), 3u);
    e_->destroy(first);
    e_->step();  // removed at the frame's end
    EXPECT_EQ(RecycledStorage::spareBlocks(kListBytes), spareWhileUp + 3);

    engine::GameObject& next = placeStack();
    e_->step();
    e_->step();
    EXPECT_EQ(RecycledStorage::spareBlocks(kListBytes), spareWhileUp);
    const auto crates = cratesOf(next);
    ASSERT_EQ(crates.size(), 3u);
    for (const StFiller* crate : crates) {
        EXPECT_EQ(used.count(crate->items.data()), 1u) << "a block of the removed crates";
    }
}

}  // namespace
