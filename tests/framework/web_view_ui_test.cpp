// The panel that can stand behind a web view: built hidden over the canvas, its strip and close
// button laid out along the top, and close requests carried out once, in the next frame.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/webview/web_view_ui.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::UiRect;
using engine::Vec2;
using NorrikPlugin::WebView::WebViewUI;

// Owns an engine with one WebViewUI and counts the close notices it sends. A test opens a screen
// of some size, calls the panel's methods, and steps the engine to have close requests carried
// out.
class WebViewUITest : public ::testing::Test {
  protected:
    // May be called several times in a test; the previous engine and the panel in it are gone
    // afterwards. The canvas is created before the panel, which looks it up by the name "Canvas",
    // and the subscription is made before the first step so that no notice is missed. That step
    // lets the panel build itself. closed_ is not reset here.
    void open(int width, int height, bool withCanvas = true) {
        e_.reset();
        engine::EngineConfig c;
        c.screenWidth = width;
        c.screenHeight = height;
        c.dataDir = dir_.path();
        e_ = std::make_unique<engine::Engine>(c);
        if (withCanvas) e_->createObject("Canvas").addComponent<engine::Canvas>();
        ui_ = &e_->createObject("WebViewUI").addComponent<WebViewUI>();
        ui_->webViewClosed.subscribe([this](bool status) {
            ++closed_;
            lastStatus_ = status;
        });
        e_->step();
    }
    UiRect rectOf(engine::GameObject* o) const {
        return o->getComponent<engine::RectTransform>()->canvasRect();
    }
    engine::Color colourOf(engine::GameObject* o) const {
        return o->getComponent<engine::Image>()->color;
    }

    tk_test::TempDir dir_;
    std::unique_ptr<engine::Engine> e_;
    // Owned by the engine, so it is valid until the next open().
    WebViewUI* ui_ = nullptr;
    int closed_ = 0;
    bool lastStatus_ = false;
};

TEST_F(WebViewUITest, PanelIsBuiltHiddenAndCoversTheWholeCanvasOnAnyScreen) {
    // Landscape, a squarer one, a tall portrait and a single pixel: the panel has to follow the
    // canvas and not a fixed size.
    const std::pair<int, int> screens[] = {{1920, 1080}, {800, 600}, {1080, 2340}, {1, 1}};
    for (const auto& [w, h] : screens) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        open(w, h);
        ASSERT_NE(ui_->canvas, nullptr);
        ASSERT_NE(ui_->webPanel, nullptr);
        EXPECT_EQ(ui_->webPanel->name(), "WebPanel");
        EXPECT_EQ(ui_->webPanel->parent(), e_->find("Canvas"));
        // Hidden by its own flag straight after building. Below, activeInHierarchy also proves
        // that the canvas above it is active.
        EXPECT_FALSE(ui_->webPanel->activeSelf());
        EXPECT_EQ(colourOf(ui_->webPanel), (engine::Color{0.f, 1.f, 1.f, 1.f}));
        ui_->OpenWebView();
        EXPECT_TRUE(ui_->webPanel->activeInHierarchy());
        EXPECT_EQ(rectOf(ui_->webPanel), ui_->canvas->rect());
    }
}

TEST_F(WebViewUITest, StripRunsAlongTheTopAndLeavesThePanelHidden) {
    open(1280, 720);
    ui_->OpenWebView();
    ui_->CreateButtonStrip();
    ASSERT_NE(ui_->buttonStrip, nullptr);
    EXPECT_EQ(ui_->buttonStrip->name(), "ButtonStrip");
    EXPECT_EQ(ui_->buttonStrip->parent(), ui_->webPanel);
    // CreateButtonStrip switches the panel off although OpenWebView ran just before, so a caller
    // has to build the strip first or open the panel again, as this test does next.
    EXPECT_FALSE(ui_->webPanel->activeSelf()) << "the strip hides the panel even when shown";
    EXPECT_EQ(colourOf(ui_->buttonStrip), (engine::Color{0.f, 0.f, 0.f, 1.f}));
    ui_->OpenWebView();
    // Canvas coordinates run upwards from the lower left, so a strip 50 high along the top of 720
    // reaches from 720 - 50 = 670 to 720, over the full width of 1280.
    EXPECT_EQ(rectOf(ui_->buttonStrip), (UiRect{{0.f, 670.f}, {1280.f, 720.f}}));

    ui_->CreateCloseButton();
    ASSERT_NE(ui_->closeButton, nullptr);
    EXPECT_EQ(ui_->closeButton->name(), "CloseButton");
    EXPECT_EQ(ui_->closeButton->parent(), ui_->buttonStrip);
    EXPECT_EQ(ui_->closeButton->getComponent<engine::Image>()->sprite, nullptr);
    // Top-left corner of the strip, at the size of a new UI element.
    const float size = engine::RectTransform::kDefaultSize;
    EXPECT_EQ(rectOf(ui_->closeButton), (UiRect{{0.f, 720.f - size}, {size, 720.f}}));
    EXPECT_EQ(ui_->closeButtonText, nullptr);
}

// CloseWebView only raises webViewClose; the next frame hides the panel, sends the notice and
// clears the flag. Two requests in one frame raise the same flag, so they give one notice.
TEST_F(WebViewUITest, CloseRequestsHideThePanelOnceInTheNextFrame) {
    struct Case {
        const char* name;
        int requests;
    };
    for (const Case c : {Case{"one request", 1}, Case{"two in one frame", 2}}) {
        SCOPED_TRACE(c.name);
        open(800, 600);
        // open() makes a new panel but keeps the count, so the second case would otherwise start
        // at one.
        closed_ = 0;
        ui_->OpenWebView();
        for (int k = 0; k < c.requests; ++k) ui_->CloseWebView();
        EXPECT_TRUE(ui_->webPanel->activeSelf()) << "a request only sets the flag";
        e_->step();
        EXPECT_FALSE(ui_->webPanel->activeSelf());
        EXPECT_EQ(closed_, 1);
        EXPECT_TRUE(lastStatus_);
        EXPECT_FALSE(ui_->webViewClose);
        e_->step();
        EXPECT_EQ(closed_, 1) << "one notice per close";
    }
}

TEST_F(WebViewUITest, ClickOnCloseButtonHidesThePanelInTheFollowingFrame) {
    open(800, 600);
    // The panel is opened last because building the strip hides it, and a hidden button would not
    // receive the click.
    ui_->CreateButtonStrip();
    ui_->CreateCloseButton();
    ui_->OpenWebView();
    e_->step();
    // A press and release on the button's middle (screen pixels from the lower left).
    const Vec2 at{50.f, 550.f};
    // Press and release are queued in separate frames, and the click counts at the release. On a
    // screen 600 high, y = 550 is 50 below the top edge.
    e_->input().queue({engine::PointerPhase::Down, 0, at});
    e_->step();
    e_->input().queue({engine::PointerPhase::Up, 0, at});
    e_->step();
    EXPECT_TRUE(ui_->webViewClose) << "the click should have asked for the close";
    EXPECT_TRUE(ui_->webPanel->activeSelf()) << "hidden in the click's own frame";
    EXPECT_EQ(closed_, 0);
    e_->step();
    EXPECT_FALSE(ui_->webPanel->activeSelf());
    EXPECT_EQ(closed_, 1);
}

// A close request is not checked against the panel's state: even for a panel that was hidden all
// along, the listeners get their notice.
TEST_F(WebViewUITest, CloseWhileHiddenStillReportsAndOpenTwiceIsHarmless) {
    open(800, 600);
    ui_->CloseWebView();
    e_->step();
    EXPECT_EQ(closed_, 1);
    ui_->OpenWebView();
    ui_->OpenWebView();
    EXPECT_TRUE(ui_->webPanel->activeSelf());
}

TEST_F(WebViewUITest, CloseFromAnotherThreadIsCarriedOutOnTheGameLoop) {
    open(800, 600);
    ui_->OpenWebView();
    // The thread does no more than raise the flag, and join() ends it before the flag is read. The
    // panel is still shown afterwards, which proves that hiding is left to the engine's step.
    std::thread([this] { ui_->CloseWebView(); }).join();
    EXPECT_TRUE(ui_->webPanel->activeSelf());
    e_->step();
    EXPECT_FALSE(ui_->webPanel->activeSelf());
    EXPECT_EQ(closed_, 1);
}

TEST_F(WebViewUITest, WithoutACanvasNothingIsBuiltAndItSaysSo) {
    // Capturing starts before open(), since the message is written during the step in there.
    engine::LogCapture log;
    open(800, 600, /*withCanvas=*/false);
    EXPECT_TRUE(log.contains("no scene object named \"Canvas\""));
    EXPECT_EQ(ui_->webPanel, nullptr);
    // With no panel to work on, these calls must do nothing rather than fail. The close request is
    // still answered with a notice, so a listener waiting for it is not left hanging.
    ui_->CreateButtonStrip();
    ui_->CreateCloseButton();
    ui_->OpenWebView();
    ui_->CloseWebView();
    e_->step();
    EXPECT_EQ(ui_->buttonStrip, nullptr);
    EXPECT_EQ(closed_, 1);
}

}  // namespace
