// Pointer input on the UI: buttons get their clicks before colliders beneath them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec2;

struct PressCounter : engine::Component {
    int presses = 0;
    void onPointerDown(const engine::PointerEvent&) override { ++presses; }
};

class UiInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineConfig c;
        c.screenWidth = 800;
        c.screenHeight = 600;
        c.dataDir = dir.path();
        e.reset();  // one engine at a time
        e = std::make_unique<Engine>(c);
        canvas = &e->createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        // A collider under the middle of the screen, where the camera looks.
        GameObject& cam = e->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>();
        world = &e->createObject("world thing");
        world->addComponent<engine::BoxCollider2D>().setSize({20.f, 20.f});
        worldPresses = &world->addComponent<PressCounter>();
    }

    // A 200 x 100 button centred at (x, y) screen pixels, counting its clicks.
    engine::Button& button(const std::string& name, Vec2 at, GameObject& parent) {
        GameObject& o = e->createObject(name);
        o.setParent(&parent);
        auto& r = o.addComponent<engine::RectTransform>();
        r.anchorMin = r.anchorMax = {0.f, 0.f};
        r.anchoredPosition = at;
        r.sizeDelta = {200.f, 100.f};
        o.addComponent<engine::Image>();
        auto& b = o.addComponent<engine::Button>();
        b.addListener([this, name] { clicks += name + ";"; });
        return b;
    }

    void tap(Vec2 at) {
        e->input().queue({engine::PointerPhase::Down, 0, at});
        e->step();
        e->input().queue({engine::PointerPhase::Up, 0, at});
        e->step();
    }

    tk_test::TempDir dir{"ui_input"};
    std::unique_ptr<Engine> e;
    GameObject* canvas = nullptr;
    GameObject* world = nullptr;
    PressCounter* worldPresses = nullptr;
    std::string clicks;
};

TEST_F(UiInputTest, ButtonOverAColliderTakesTheClick) {
    button("ok", {400.f, 300.f}, *canvas);
    tap({400.f, 300.f});
    EXPECT_EQ(clicks, "ok;");
    EXPECT_EQ(worldPresses->presses, 0);
    // Outside the button the collider is hit as before.
    tap({400.f, 420.f});
    EXPECT_EQ(clicks, "ok;");
    EXPECT_EQ(worldPresses->presses, 1);
}

TEST_F(UiInputTest, ReleaseOutsideTheButtonIsNoClick) {
    button("ok", {400.f, 300.f}, *canvas);
    e->input().queue({engine::PointerPhase::Down, 0, {400.f, 300.f}});
    e->step();
    e->input().queue({engine::PointerPhase::Up, 0, {700.f, 550.f}});
    e->step();
    EXPECT_EQ(clicks, "");
}

TEST_F(UiInputTest, WhatCannotBeSeenOrClickedLetsThePointerThrough) {
    struct Case {
        std::string name;
        std::function<void(engine::Button&)> change;
        std::string expectedClicks;
        int expectedWorldPresses;
    };
    const std::vector<Case> cases = {
        {"hidden", [](engine::Button& b) { b.gameObject().setActive(false); }, "", 1},
        {"image not a target",
         [](engine::Button& b) {
             b.gameObject().getComponent<engine::Image>()->raycastTarget = false;
         },
         "", 1},
        // Not interactable: still in the way, but no click.
        {"not interactable", [](engine::Button& b) { b.interactable = false; }, "", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        clicks.clear();
        engine::Button& b = button("ok", {400.f, 300.f}, *canvas);
        c.change(b);
        tap({400.f, 300.f});
        EXPECT_EQ(clicks, c.expectedClicks) << c.name;
        EXPECT_EQ(worldPresses->presses, c.expectedWorldPresses) << c.name;
    }
}

TEST_F(UiInputTest, TopmostElementWins) {
    // A later sibling is drawn over an earlier one; a higher canvas over a lower one; an icon
    // inside a button hands the click to the button.
    button("under", {400.f, 300.f}, *canvas);
    engine::Button& over = button("over", {450.f, 300.f}, *canvas);
    GameObject& icon = e->createObject("icon");
    icon.setParent(&over.gameObject());
    icon.addComponent<engine::RectTransform>().sizeDelta = {50.f, 50.f};
    icon.addComponent<engine::Image>();
    tap({400.f, 300.f});
    tap({450.f, 300.f});  // on the icon
    EXPECT_EQ(clicks, "over;over;");

    GameObject& top = e->createObject("Top Canvas");
    top.addComponent<engine::Canvas>().sortingOrder = 5;
    button("top", {400.f, 300.f}, top);
    canvas->getComponent<engine::Canvas>()->sortingOrder = 1;
    clicks.clear();
    tap({400.f, 300.f});
    EXPECT_EQ(clicks, "top;");
    EXPECT_EQ(engine::uiHitTest(*e, {10.f, 10.f}), nullptr);
}

}  // namespace
