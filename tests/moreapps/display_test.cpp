// The showing side: the corner thumbnail's rotation, layout and taps, the promotion page's
// redirects and close, the bottom strip; every way out only through a passed parental gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/parental_gate.h"
#include "promo_fixture.h"

using NorrikPlugin::MoreApps::MoreAppsThumb;

namespace {

class DisplayTest : public tk_test::PromoTest {
  protected:
    // Looked up afresh on each call, so no pointer to a destroyed thumbnail is kept between steps.
    engine::GameObject* corner() { return named("MoreApps"); }
    engine::RawImage* cornerImage() {
        return corner() != nullptr ? corner()->getComponent<engine::RawImage>() : nullptr;
    }
    // Shows the corner thumbnail and waits until its picture is up.
    void showCorner(int buildIndex = 0) {
        thumb().DisplayMoreAppsThumb(canvas(), buildIndex);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] {
            return cornerImage() != nullptr && cornerImage()->enabled() &&
                   cornerImage()->texture != nullptr && web_->pending() == 0;
        }));
        runFrames(2);
    }
    int events(const std::string& name) const {
        return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                              [&](const auto& e) { return e.name == name; }));
    }
    // Clicks the button component directly, without pointer input, so a tap can be tried even
    // while the picture is hidden. The thumbnail object must exist.
    void tapCorner() { corner()->getComponent<engine::Button>()->click(); }
};

// The table has four slots, three for page 0 and one for page 1. Four displays with a tap after
// each make one full turn, and a fifth shows that the turn begins again.
TEST_F(DisplayTest, CornerThumbnailFollowsTheWeightedRotationAcrossTaps) {
    serveStandard();
    launch();
    ASSERT_TRUE(runUntil([&] { return thumb().readyToDisplay(); }));
    ASSERT_EQ(thumb().priorities().size(), 4u);
    std::map<std::string, int> shown;
    std::vector<std::string> order;
    for (int display = 0; display < 5; ++display) {
        SCOPED_TRACE(display);
        showCorner();
        order.push_back(thumb().url());
        // The fifth display is left out of the count, so the totals cover exactly one turn: 3 + 1
        // = 4.
        if (display < 4) ++shown[order.back()];
        // Layout: the entry's corner, square, scale x screen height.
        const bool first = thumb().url() == server_.url("/page/0.html");
        auto* rect = corner()->getComponent<engine::RectTransform>();
        const engine::Vec2 expected = first ? engine::Vec2(1.f, 0.f) : engine::Vec2(1.f, 1.f);
        EXPECT_EQ(rect->anchorMin, expected);
        EXPECT_EQ(rect->anchorMax, expected);
        EXPECT_EQ(rect->pivot, expected);
        EXPECT_EQ(rect->anchoredPosition, engine::Vec2(0.f));
        // Both sides come from the screen height: 0.25 x 720 = 180, which keeps the thumbnail
        // square.
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, 0.25f * 720.f);
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, 0.25f * 720.f);
        EXPECT_EQ(cornerImage()->texture->width, 64);
        // The last display is checked but not tapped, so the saved index stays at 0 and only four
        // clicks are counted.
        if (display == 4) break;
        // No in-app web view here: a tap opens the page outside the app, only past the gate.
        const std::size_t opened = urls_.opened().size();
        // The opener keeps earlier addresses across displays, so the check is for one more than
        // before the tap.
        tapCorner();
        ASSERT_TRUE(answerGate(true));
        ASSERT_EQ(urls_.opened().size(), opened + 1);
        EXPECT_EQ(urls_.opened().back(), order.back());
        // One slot further per tap; at the table's end the next display starts over.
        EXPECT_EQ(engine().settings().getInt("index", -1), (display + 1) % 4);
    }
    EXPECT_EQ(shown[server_.url("/page/0.html")], 3);
    EXPECT_EQ(shown[server_.url("/page/1.html")], 1);
    EXPECT_EQ(order[4], order[0]) << "the fifth display starts over at slot 0";
    EXPECT_EQ(engine().settings().getInt("index", -1), 0);
    EXPECT_EQ(events("MoreApps_Clicked"), 4);
}

// Covers two ways to show nothing: both corner pictures fail to load, then the display is asked
// for a scene that is not active.
TEST_F(DisplayTest, NothingShowsOnAnotherSceneOrWithoutAPicture) {
    serveStandard();
    launch();
    ASSERT_TRUE(runUntil([&] { return thumb().readyToDisplay(); }));
    // Broken only after the launch is ready to display, so that it is the pictures that fail: one
    // answer is not a picture, the other leads to a missing page.
    server_.serveRedirect("/img/corner0.png", tk_test::FaultServer::kNotPicture);
    server_.serveRedirect("/img/corner1.png", "/missing");
    thumb().DisplayMoreAppsThumb(canvas(), 0);
    // Frames run before the wait because pending() is also 0 before a request has started, which
    // would end the wait too early.
    runFrames(5);
    runUntil([&] { return web_->pending() == 0; });
    runFrames(5);
    ASSERT_NE(corner(), nullptr);
    EXPECT_FALSE(cornerImage()->enabled()) << "no picture: nothing shown";
    const std::size_t opened = urls_.opened().size();
    tapCorner();
    runFrames(30);
    EXPECT_EQ(urls_.opened().size(), opened) << "and a tap does nothing";
    EXPECT_EQ(engine().findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>(), nullptr);

    // Asked for scene 1 while scene 0 is active: nothing changes, even with a picture.
    serveStandard();
    // The first thumbnail has to go, or the last check could not tell it from one made by the
    // second request.
    engine().destroy(*corner());
    runFrames(1);
    thumb().DisplayMoreAppsThumb(canvas(), 1);
    runFrames(5);
    runUntil([&] { return web_->pending() == 0; });
    runFrames(5);
    EXPECT_EQ(corner(), nullptr);
}

// With a web view, a tap opens the page inside the app. The test then follows three kinds of link
// from it: an ordinary one, a store one and "back".
TEST_F(DisplayTest, PromotionPageLeadsToTheStoreOnlyThroughThePassedGate) {
    serveStandard();
    launch(true, /*webView=*/true);
    ASSERT_TRUE(runUntil([&] { return thumb().readyToDisplay(); }));
    showCorner();
    const std::vector<std::string> loaded = nativeCalls();
    ASSERT_NE(std::find(loaded.begin(), loaded.end(), "loadWebView"), loaded.end());

    tapCorner();
    EXPECT_FALSE(cornerImage()->enabled()) << "the thumbnail goes while the page is up";
    EXPECT_EQ(nativeCalls().back(), "displayWebView");
    EXPECT_EQ(events("MoreApps_Clicked"), 1);

    // The plug-in asks about each link on its own thread.
    std::optional<std::string> inside, store, back;
    // redirectURL answers at once on the calling thread: an address means follow it, an empty
    // optional means do not. Joining before the results are read keeps the two threads from
    // touching them together.
    std::thread plugin([&] {
        inside = thumb().redirectURL("https://c.test/more.html");
        store = thumb().redirectURL(
            "https://apps.store.test/promo-bucket.details?id=promo-bucket.duck");
    });
    plugin.join();
    EXPECT_EQ(inside, "https://c.test/more.html") << "other links are followed";
    EXPECT_FALSE(store.has_value()) << "a store link is not followed in the page";
    // The page's closing is looked for only after a frame on the main thread. Both links count as
    // redirects, the followed one and the refused one, hence two events.
    runFrames(1);
    EXPECT_EQ(nativeCalls().back(), "closeWebView");
    EXPECT_EQ(events("MoreApps_Redirect"), 2);
    runFrames(1);
    EXPECT_TRUE(urls_.opened().empty());

    // A wrong answer opens nothing and brings the page back.
    ASSERT_TRUE(answerGate(false));
    EXPECT_TRUE(urls_.opened().empty());
    EXPECT_EQ(nativeCalls().back(), "displayWebView");

    // Again, with the right answer: the store link without the bucket label.
    std::thread([&] {
        // Dropping "promo-bucket." from the address turns "/promo-bucket.details?id=1" into
        // "/details?id=1", which is what must be opened below.
        store = thumb().redirectURL("https://apps.store.test/promo-bucket.details?id=1");
    }).join();
    runFrames(2);
    ASSERT_TRUE(answerGate(true));
    ASSERT_EQ(urls_.opened().size(), 1u);
    EXPECT_EQ(urls_.opened()[0], "https://apps.store.test/details?id=1");
    EXPECT_TRUE(runUntil([&] { return cornerImage()->enabled(); })) << "the next thumbnail is up";

    // "back" closes the page; nothing asks the gate, nothing opens.
    const std::size_t callsBefore = nativeCalls().size();
    std::thread([&] { back = thumb().redirectURL("https://c.test/back"); }).join();
    EXPECT_FALSE(back.has_value());
    // Enough frames for a gate to turn up if one were coming; the refusal alone looks the same as
    // for a store link.
    runFrames(30);
    ASSERT_GT(nativeCalls().size(), callsBefore);
    EXPECT_EQ(nativeCalls()[callsBefore], "closeWebView");
    EXPECT_EQ(engine().findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>(), nullptr);
    EXPECT_EQ(urls_.opened().size(), 1u);
}

// Feeds of 0, 1, 2, 3 and 5 entries must give 0, 1, 2, 3 and 3 icons.
TEST_F(DisplayTest, BottomStripShowsAsManyDifferentIconsAsThereAreUpToThree) {
    for (int count : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(count);
        // Each round starts with an empty data directory, so nothing saved by the previous count
        // can supply icons to this one.
        std::filesystem::remove_all(data());
        serveStandard(std::to_string(count));
        server_.serve(tk_test::kFeedPath, feed(1, count), "application/xml");
        launch();
        thumb().DisplayMoreAppsThumbBottom(canvas());
        // The result is ignored on purpose: with no entries the strip never appears, so the wait
        // runs to its shorter limit, and the checks below decide.
        runUntil(
            [&] {
                engine::GameObject* strip = named("Background");
                return thumb().readyToDisplay() && web_->pending() == 0 && strip != nullptr &&
                       strip->activeSelf();
            },
            count == 0 ? 2.0 : 15.0);
        engine::GameObject* strip = named("Background");
        if (count == 0) {
            // With nothing to show, the strip is not created at all, rather than created and
            // hidden.
            EXPECT_EQ(strip, nullptr);
            continue;
        }
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->activeSelf());
        ASSERT_EQ(strip->children().size(), static_cast<std::size_t>(std::min(count, 3)));
        std::set<std::string> pictures;
        for (std::size_t i = 0; i < strip->children().size(); ++i) {
            engine::GameObject* icon = strip->children()[i];
            EXPECT_EQ(icon->name(), "MoreAppsBottom_" + std::to_string(i));
            auto* raw = icon->getComponent<engine::RawImage>();
            ASSERT_NE(raw, nullptr);
            // Hashes the pixels, so equal pictures collapse into one set entry even when they are
            // separate textures. With three icons and one repeat the set would hold 2, not 3.
            pictures.insert(std::to_string(std::hash<std::string>{}(
                std::string(raw->texture->rgba.begin(), raw->texture->rgba.end()))));
        }
        EXPECT_EQ(pictures.size(), strip->children().size()) << "different icons";

        // The panel's numbers on a 1080-pixel-wide screen.
        auto* rect = strip->getComponent<engine::RectTransform>();
        EXPECT_EQ(rect->anchorMin, engine::Vec2(0.5f, 0.f));
        EXPECT_EQ(rect->pivot, engine::Vec2(0.5f, 0.f));
        EXPECT_EQ(rect->anchoredPosition, engine::Vec2(0.f, 10.f));
        // The same size is expected in each round with icons, so the panel does not shrink when
        // there are fewer than three.
        EXPECT_EQ(rect->sizeDelta, engine::Vec2(378.f, 90.f));
        auto* row = strip->getComponent<engine::HorizontalLayoutGroup>();
        EXPECT_EQ(row->padding, (engine::RectOffset{101, 8, 8, 8}));
        EXPECT_FLOAT_EQ(row->spacing, 8.f);
        auto* panel = strip->getComponent<engine::Image>();
        ASSERT_NE(panel->sprite, nullptr);
        EXPECT_EQ(panel->sprite->name, "panel_moreApps");
        EXPECT_FLOAT_EQ(panel->color.a, 0.5f);

        // An icon's store link, with its referrer suffix, only through the gate.
        strip->children()[0]->getComponent<engine::Button>()->click();
        ASSERT_TRUE(answerGate(false));
        EXPECT_TRUE(urls_.opened().empty());
        strip->children()[0]->getComponent<engine::Button>()->click();
        ASSERT_TRUE(answerGate(true));
        ASSERT_EQ(urls_.opened().size(), 1u);
        // Only the start and the end are compared, because the rest of the id depends on which
        // icon came first. In the suffix, %3D and %26 are an encoded "=" and "&", which keep the
        // inner pairs inside the one referrer value.
        EXPECT_EQ(urls_.opened()[0].find("https://apps.store.test/details?id=app"), 0u);
        EXPECT_TRUE(urls_.opened()[0].ends_with(
            "&referrer=utm_source%3DTiddlekin_Train%26utm_medium%3Dicon_style"));
        // A fresh opener for the next round, whose checks expect an empty list and then exactly
        // one address.
        urls_ = engine::NullUrlOpener();
    }
}

}  // namespace
