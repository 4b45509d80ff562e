// UI rectangles: anchors, pivots, sizes and offsets inside the canvas, the canvas's scaling and
// the horizontal layout group.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::RectTransform;
using engine::UiRect;
using engine::Vec2;

// The canvas pointer belongs to the engine made last, which the test itself holds. It is valid
// only while that engine lives, and every makeEngine call points it at a new canvas.
class UiLayoutTest : public ::testing::Test {
  protected:
    std::unique_ptr<Engine> makeEngine(int width, int height) {
        engine::EngineConfig c;
        c.screenWidth = width;
        c.screenHeight = height;
        c.dataDir = dir.path();
        auto e = std::make_unique<Engine>(c);
        canvas = &e->createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        return e;
    }
    // A new UI element: a rectangle of the default size in the middle of its parent.
    static GameObject& element(Engine& e, const std::string& name, GameObject& parent) {
        GameObject& o = e.createObject(name);
        o.setParent(&parent);
        // Unless a test sets a size, the element is 100 x 100, which is where the 100-unit squares
        // of the corner cases come from.
        o.addComponent<RectTransform>();
        return o;
    }
    static RectTransform& rt(GameObject& o) { return *o.getComponent<RectTransform>(); }

    tk_test::TempDir dir{"ui_layout"};
    GameObject* canvas = nullptr;
};

// Rectangles run from the lower-left corner (min) to the upper-right (max), with y growing
// upwards. The tolerance allows for float rounding, as with widths of 253 / 3. The text in what
// names the case, since the callers loop over many.
void expectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3) << what;
}

// The web view's overlay panel, stretched over the canvas by anchors and then offsets.
GameObject& webPanel(Engine& e, GameObject& canvas) {
    GameObject& panel = e.createObject("WebPanel");
    panel.setParent(&canvas);
    auto& r = panel.addComponent<RectTransform>();
    r.anchorMax = {1.f, 1.f};
    r.anchorMin = {0.f, 0.f};
    r.anchoredPosition = {0.f, 0.f};
    r.sizeDelta = {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
    // The offsets are set last and decide the result: each corner sits at its anchor plus its
    // offset, so with anchors at 0 and 1 zero offsets give exactly the canvas, whatever size was
    // set before.
    r.setOffsetMin({0.f, 0.f});
    r.setOffsetMax({0.f, 0.f});
    return panel;
}

// Its button strip: full width, 50 units along the top edge.
GameObject& buttonStrip(Engine& e, GameObject& panel) {
    GameObject& strip = e.createObject("ButtonStrip");
    strip.setParent(&panel);
    auto& r = strip.addComponent<RectTransform>();
    r.anchorMax = {1.f, 1.f};
    // Both anchors have y = 1, so the strip hangs from the panel's top edge and its height comes
    // from the offsets alone. In a panel 1920 high it runs from 1920 - 50 = 1870 to 1920.
    r.anchorMin = {0.f, 1.f};
    r.anchoredPosition = {0.f, 0.f};
    r.pivot = {0.5f, 1.f};
    r.setOffsetMin({0.f, -50.f});
    r.setOffsetMax({0.f, 0.f});
    return strip;
}

// The more-apps bottom panel: bottom centre, 10 above the edge, sized from the screen width.
GameObject& bottomPanel(Engine& e, GameObject& canvas) {
    const double w = e.screenWidth();
    GameObject& bg = e.createObject("Background");
    bg.setParent(&canvas);
    auto& r = bg.addComponent<RectTransform>();
    // With anchor and pivot both at the bottom centre, a width of 378 on a 1080 screen runs from
    // 540 - 189 = 351 to 729, and the bottom edge lies at the anchored 10.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.f};
    r.anchoredPosition = {0.f, 10.f};
    r.sizeDelta = {static_cast<float>(w * 0.35), static_cast<float>(w * 0.25 / 3)};
    auto& layout = bg.addComponent<engine::HorizontalLayoutGroup>();
    layout.childAlignment = engine::UiAlignment::MiddleCenter;
    // Paddings and spacing are cut to whole units. For a width of 1080, 324 / 3.2 = 101.25 becomes
    // 101 and 324 / 40 = 8.1 becomes 8. The panel's own size is not cut.
    layout.padding.left = static_cast<int>((w * 0.3) / 3.2);
    layout.padding.right = layout.padding.top = layout.padding.bottom =
        static_cast<int>(w * 0.3 / 40);
    layout.spacing = static_cast<float>(static_cast<int>(w * 0.3 / 40));
    return bg;
}

// One screen size, one way to build an element and the rectangle it should get. Lambdas used as
// build spell out their GameObject& return type, because a deduced one would drop the reference.
struct RectCase {
    std::string name;
    int width, height;
    // Builds the element under the canvas and returns it.
    std::function<GameObject&(Engine&, GameObject& canvas)> build;
    UiRect expected;
};

TEST_F(UiLayoutTest, RectanglesFollowAnchorsPivotsSizesAndOffsets) {
    // Makes a build function for one corner. The corner is captured by value, since the function
    // runs later, when the argument is gone.
    const auto corner = [](Vec2 at) {
        return [at](Engine& e, GameObject& c) -> GameObject& {
            GameObject& b = element(e, "MoreAppsButton", c);
            // Anchor and pivot at the same point put the element's corner onto the canvas's
            // corner. For {1, 0} on 1080 x 1920 that gives x from 980 to 1080 and y from 0 to 100.
            rt(b).anchorMin = rt(b).anchorMax = rt(b).pivot = at;
            rt(b).anchoredPosition = {0.f, 0.f};
            return b;
        };
    };
    const std::vector<RectCase> cases = {
        {"full-canvas panel", 1080, 1920, webPanel, {{0, 0}, {1080, 1920}}},
        {"full-canvas panel, landscape", 1920, 1080, webPanel, {{0, 0}, {1920, 1080}}},
        {"strip along the top",
         1080,
         1920,
         [](Engine& e, GameObject& c) -> GameObject& { return buttonStrip(e, webPanel(e, c)); },
         {{0, 1870}, {1080, 1920}}},
        {"strip along the top, landscape",
         1280,
         720,
         [](Engine& e, GameObject& c) -> GameObject& { return buttonStrip(e, webPanel(e, c)); },
         {{0, 670}, {1280, 720}}},
        {"close button in the strip's top-left corner",
         1080,
         1920,
         [](Engine& e, GameObject& c) -> GameObject& {
             GameObject& b = element(e, "CloseButton", buttonStrip(e, webPanel(e, c)));
             // Hangs from the strip's top-left corner at (0, 1920). Being 100 high it reaches down
             // to 1820, past the strip's lower edge at 1870: a parent's rectangle does not cut off
             // its children.
             rt(b).anchorMax = rt(b).anchorMin = {0.f, 1.f};
             rt(b).anchoredPosition = {0.f, 0.f};
             rt(b).pivot = {0.f, 1.f};
             return b;
         },
         {{0, 1820}, {100, 1920}}},
        {"bottom panel 378 x 90, 10 above the edge",
         1080,
         1920,
         bottomPanel,
         {{351, 10}, {729, 100}}},
        {"corner bottomright", 1080, 1920, corner({1.f, 0.f}), {{980, 0}, {1080, 100}}},
        {"corner topright", 1080, 1920, corner({1.f, 1.f}), {{980, 1820}, {1080, 1920}}},
        {"corner bottomleft", 1080, 1920, corner({0.f, 0.f}), {{0, 0}, {100, 100}}},
        {"corner topleft", 1080, 1920, corner({0.f, 1.f}), {{0, 1820}, {100, 1920}}},
    };
    for (const RectCase& c : cases) {
        // A new engine for each case because the screen size differs. It has to come before the
        // build call, which uses the canvas it sets.
        auto e = makeEngine(c.width, c.height);
        GameObject& o = c.build(*e, *canvas);
        engine::layoutUi(*e);
        expectRect(rt(o).canvasRect(), c.expected, c.name);
        // The same numbers are expected in pixels, since this canvas does not scale and one unit
        // is one pixel.
        expectRect(rt(o).screenRect(), c.expected, c.name + " (screen)");
    }
}

TEST_F(UiLayoutTest, OffsetsReadBackAsSet) {
    auto e = makeEngine(800, 600);
    GameObject& o = element(*e, "a", *canvas);
    // Uneven anchors and an off-centre pivot, so that a mix-up of axes, corners or pivot shows. On
    // 800 x 600 the anchors lie at (160, 60) and (480, 540), and the offsets turn them into (172,
    // 56) and (450, 547).
    rt(o).anchorMin = {0.2f, 0.1f};
    rt(o).anchorMax = {0.6f, 0.9f};
    rt(o).pivot = {0.25f, 0.75f};
    rt(o).setOffsetMin({12.f, -4.f});
    // Setting the upper offset must leave the lower one as it was, which the read-backs of both
    // confirm.
    rt(o).setOffsetMax({-30.f, 7.f});
    EXPECT_FLOAT_EQ(rt(o).offsetMin().x, 12.f);
    EXPECT_FLOAT_EQ(rt(o).offsetMin().y, -4.f);
    EXPECT_FLOAT_EQ(rt(o).offsetMax().x, -30.f);
    EXPECT_FLOAT_EQ(rt(o).offsetMax().y, 7.f);
    // Corners sit at their anchors plus the offsets, whatever the pivot.
    expectRect(rt(o).canvasRect(), {{160 + 12, 60 - 4}, {480 - 30, 540 + 7}}, "offsets");
}

TEST_F(UiLayoutTest, ScalingCanvasKeepsReferenceUnits) {
    // Exactly half the reference resolution in both directions, so the factor is 0.5 whether width
    // or height decides.
    auto e = makeEngine(960, 540);
    auto& c = *canvas->getComponent<engine::Canvas>();
    c.scaleWithScreenSize = true;
    c.referenceResolution = {1920.f, 1080.f};
    GameObject& o = element(*e, "a", *canvas);
    rt(o).anchorMin = rt(o).anchorMax = rt(o).pivot = {0.f, 0.f};
    rt(o).sizeDelta = {200.f, 100.f};
    EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
    // The canvas measures itself in reference units, not pixels; only screenRect applies the
    // factor, turning 200 x 100 units into 100 x 50 pixels.
    expectRect(c.rect(), {{0, 0}, {1920, 1080}}, "canvas");
    expectRect(rt(o).canvasRect(), {{0, 0}, {200, 100}}, "canvas units");
    expectRect(rt(o).screenRect(), {{0, 0}, {100, 50}}, "pixels");
}

TEST_F(UiLayoutTest, BottomPanelSpreadsItsThreeIconsBetweenThePaddings) {
    auto e = makeEngine(1080, 1920);
    GameObject& bg = bottomPanel(*e, *canvas);
    const auto& layout = *bg.getComponent<engine::HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, with the values bottomPanel derives from a width of
    // 1080.
    EXPECT_EQ(layout.padding, (engine::RectOffset{101, 8, 8, 8}));
    EXPECT_FLOAT_EQ(layout.spacing, 8.f);
    std::vector<GameObject*> icons;
    for (int i = 0; i < 3; ++i) {
        icons.push_back(&element(*e, "MoreAppsBottom_" + std::to_string(i), bg));
    }
    // The group gives its children their places and sizes in this pass, so it has to run after the
    // icons are added and before their rectangles are read.
    engine::layoutUi(*e);
    // 378 - 101 - 8 - 2 x 8 = 253 wide for three icons; 90 - 8 - 8 = 74 tall.
    const float w = 253.f / 3.f;
    for (int i = 0; i < 3; ++i) {
        // Starts at the panel's left edge, 351, plus the left padding. The icons begin at 452,
        // about 544.3 and about 636.7, and the last ends at 721, which is the panel's right edge
        // 729 less the padding of 8. Vertically they run from 10 + 8 = 18 to 92.
        const float left = 351.f + 101.f + i * (w + 8.f);
        expectRect(rt(*icons[i]).canvasRect(), {{left, 18}, {left + w, 92}},
                   "icon " + std::to_string(i));
    }
}

struct PlacementCase {
    std::string name;
    engine::UiAlignment alignment;
    // Each flag is applied to width and height alike.
    bool control, expand;
    std::vector<Vec2> expectedMins;  // lower-left corners inside a 300 x 100 panel at the origin
    Vec2 expectedSize;
};

// The padding leaves x from 10 to 280 and y from 15 to 95. Three children of 40 with two gaps of 6
// take 132, so a centred row starts at 10 + (270 - 132) / 2 = 79 and a right-aligned one at 280 -
// 132 = 148. In slots of 86 the first child starts at 10 + (86 - 40) / 2 = 33. With no width at
// all only the gaps remain, and the row starts at 10 + (270 - 12) / 2 = 139.
TEST_F(UiLayoutTest, HorizontalLayoutPlacesChildrenByAlignmentSizingAndSpacing) {
    // Padding left 10, right 20, top 5, bottom 15, spacing 6; children 40 x 30 of their own.
    const std::vector<PlacementCase> cases = {
        {"middle centre, own sizes",
         engine::UiAlignment::MiddleCenter,
         false,
         false,
         {{79, 40}, {125, 40}, {171, 40}},
         {40, 30}},
        {"upper left, own sizes",
         engine::UiAlignment::UpperLeft,
         false,
         false,
         {{10, 65}, {56, 65}, {102, 65}},
         {40, 30}},
        {"lower right, own sizes",
         engine::UiAlignment::LowerRight,
         false,
         false,
         {{148, 15}, {194, 15}, {240, 15}},
         {40, 30}},
        // Slots of (270 - 12) / 3 = 86; each child centred in its slot.
        {"middle centre, own sizes in expanded slots",
         engine::UiAlignment::MiddleCenter,
         false,
         true,
         {{33, 40}, {125, 40}, {217, 40}},
         {40, 30}},
        // Controlled: no preferred size, so the free space is shared out.
        {"controlled and expanded",
         engine::UiAlignment::MiddleCenter,
         true,
         true,
         {{10, 15}, {102, 15}, {194, 15}},
         {86, 80}},
        // Controlled without expansion: the preferred size, which is none.
        {"controlled, not expanded",
         engine::UiAlignment::MiddleCenter,
         true,
         false,
         {{139, 55}, {145, 55}, {151, 55}},
         {0, 0}},
    };
    for (const PlacementCase& c : cases) {
        auto e = makeEngine(1000, 800);
        GameObject& panel = element(*e, "panel", *canvas);
        // Puts the panel's lower-left corner at the canvas origin, so the expected positions
        // inside the panel are canvas positions as well.
        rt(panel).anchorMin = rt(panel).anchorMax = rt(panel).pivot = {0.f, 0.f};
        rt(panel).sizeDelta = {300.f, 100.f};
        auto& layout = panel.addComponent<engine::HorizontalLayoutGroup>();
        layout.padding = {10, 20, 5, 15};
        layout.spacing = 6.f;
        layout.childAlignment = c.alignment;
        layout.childControlWidth = layout.childControlHeight = c.control;
        layout.childForceExpandWidth = layout.childForceExpandHeight = c.expand;
        std::vector<GameObject*> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(&element(*e, "c" + std::to_string(i), panel));
            rt(*children.back()).sizeDelta = {40.f, 30.f};
            rt(*children.back()).pivot = {0.3f, 0.8f};  // the pivot must not move the result
        }
        // A hidden child takes no room.
        element(*e, "hidden", panel).setActive(false);
        engine::layoutUi(*e);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Vec2 min = c.expectedMins[i];
            expectRect(rt(*children[i]).canvasRect(), {min, min + c.expectedSize},
                       c.name + ", child " + std::to_string(i));
        }
    }
}

TEST_F(UiLayoutTest, ControlledChildrenTakeTheirSpritesSizeAndShrinkWhenCrowded) {
    auto e = makeEngine(1000, 800);
    engine::Sprite icon{"icon", "icon.svg", {120.f, 60.f}, 100.f};
    GameObject& panel = element(*e, "panel", *canvas);
    rt(panel).anchorMin = rt(panel).anchorMax = rt(panel).pivot = {0.f, 0.f};
    rt(panel).sizeDelta = {200.f, 100.f};
    auto& layout = panel.addComponent<engine::HorizontalLayoutGroup>();
    // Only expansion is turned off. Control over the children's size stays at its default, which
    // is on: the height of 60 below comes from the sprite and not from the element's own 100.
    layout.childForceExpandWidth = layout.childForceExpandHeight = false;
    std::vector<GameObject*> children;
    for (int i = 0; i < 2; ++i) {
        children.push_back(&element(*e, "c" + std::to_string(i), panel));
        children.back()->addComponent<engine::Image>().sprite = &icon;
    }
    engine::layoutUi(*e);
    // 240 preferred in 200: both shrink to 100 wide, keeping the preferred 60 height.
    expectRect(rt(*children[0]).canvasRect(), {{0, 20}, {100, 80}}, "first");
    // Starts right where the first one ends, as spacing and padding are zero by default. The
    // height of 60 is centred in the panel's 100, which gives 20 to 80.
    expectRect(rt(*children[1]).canvasRect(), {{100, 20}, {200, 80}}, "second");
}

}  // namespace

namespace {

// A panel's scale (an entry animation) scales it and everything in it about the panel's pivot,
// for drawing and for hits alike; the layout itself is unchanged.
TEST_F(UiLayoutTest, ScaleOfAnElementScalesItsSubtreeAboutItsPivot) {
    auto e = makeEngine(1000, 800);
    GameObject& panel = element(*e, "Panel", *canvas);
    rt(panel).sizeDelta = {400.f, 200.f};
    rt(panel).anchoredPosition = {100.f, 0.f};
    GameObject& button = element(*e, "Button", panel);
    rt(button).sizeDelta = {100.f, 50.f};
    rt(button).anchoredPosition = {100.f, 50.f};
    // The hit tests at the end need it: an element catches the pointer through its image.
    button.addComponent<engine::Image>();

    // The panel's centre is the canvas centre (500, 400) moved by 100 to (600, 400). The button's
    // centre lies (100, 50) from there, at (700, 450), with a size of 100 x 50.
    const UiRect laidOut{{650.f, 425.f}, {750.f, 475.f}};
    expectRect(rt(button).canvasRect(), laidOut, "unscaled");
    panel.transform().setLocalScale(engine::Vec3(0.5f));
    // The panel's pivot sits at (600, 400): the button comes halfway towards it, half as big.
    expectRect(rt(button).canvasRect(), {{625.f, 412.5f}, {675.f, 437.5f}}, "halved");
    // layoutRect leaves the scale out, while canvasRect includes it. The new scale shows in
    // canvasRect without another layout pass.
    expectRect(rt(button).layoutRect(), laidOut, "layout");
    EXPECT_EQ(rt(button).drawnScale(), Vec2(0.5f));
    // Doubled about its own centre the button covers (600, 400) to (800, 500). Halving that about
    // the panel's pivot at (600, 400) gives the rectangle below, and the two scales multiply to 2
    // x 0.5 = 1.
    button.transform().setLocalScale(engine::Vec3(2.f));
    expectRect(rt(button).canvasRect(), {{600.f, 400.f}, {700.f, 450.f}},
               "the button's own scale about its pivot, then the panel's");
    EXPECT_EQ(rt(button).drawnScale(), Vec2(1.f));

    // Back to the panel's scale alone, so the button is drawn from (625, 412.5) to (675, 437.5).
    // The first point is the middle of that. The second lies only in the unscaled rectangle, so it
    // must miss.
    button.transform().setLocalScale(engine::Vec3(1.f));
    EXPECT_EQ(engine::uiHitTest(*e, {650.f, 425.f}), &button);
    EXPECT_EQ(engine::uiHitTest(*e, {700.f, 460.f}), nullptr) << "where it lies unscaled";
}

}  // namespace
