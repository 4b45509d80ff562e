// A toddler at the screen: 10^5 random taps (four seeds of 25,000) over a screen with the corner
// thumbnail, the bottom strip and the video tile up (the gate appearing whenever one is tapped).
// The URL opener is reached only after a passed gate, once per pass at most.
#include <gtest/gtest.h>

#include <random>

#include "engine/content/library.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/moreapps/more_apps_video.h"
#include "promo_fixture.h"

namespace {

class RandomTapsTest : public tk_test::PromoTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomTapsTest, NoWayOutWithoutAPassedGate) {
    serveStandard();
    std::string xml = "<LOAD><Link AppName=\"Duck Pond\" VideoLink=\"" +
                      server_.url("/video/tile.mp4") +
                      "\" AppLink=\"https://apps.store.test/details?id=duck\"/></LOAD>";
    server_.serve(tk_test::kVideoFeedPath, xml, "application/xml");
    server_.serve("/video/tile.mp4", tk_test::promoVideo(), "video/mp4");
    launch();
    thumb().DisplayMoreAppsThumb(canvas(), 0);
    thumb().DisplayMoreAppsThumbBottom(canvas());
    engine::GameObject& tile =
        engine().instantiate(*engine().content()->findTemplate("MoreAppsVideo"), engine::Vec3(0.f));
    tile.setParent(&canvas()->gameObject(), false);
    ASSERT_TRUE(runUntil([&] {
        engine::GameObject* strip = named("Background");
        engine::GameObject* corner = named("MoreApps");
        return strip != nullptr && strip->activeSelf() && corner != nullptr &&
               tile.getComponent<NorrikPlugin::MoreApps::MoreAppsVideo>()->videoReady();
    }));

    // Where the promotions are, so that half the taps land on one of them.
    std::vector<engine::UiRect> targets;
    for (const char* name :
         {"MoreApps", "MoreAppsBottom_0", "MoreAppsBottom_1", "MoreAppsBottom_2"}) {
        targets.push_back(named(name)->getComponent<engine::RectTransform>()->screenRect());
    }
    targets.push_back(tile.getComponent<engine::RectTransform>()->screenRect());

    std::mt19937 random(GetParam());
    std::uniform_real_distribution<float> x(0.f, 1080.f), y(0.f, 720.f), unit(0.f, 1.f);
    std::size_t opened = 0;
    int passes = 0;
    for (int tap = 0; tap < 25000; ++tap) {
        engine::Vec2 at{x(random), y(random)};
        if (tap % 2 == 0) {
            const engine::UiRect& r = targets[random() % targets.size()];
            at = r.min + engine::Vec2(unit(random), unit(random)) * r.size();
        }
        // A quick tap: pressed and let go within one frame.
        engine().input().queue({engine::PointerPhase::Down, 0, at});
        engine().input().queue({engine::PointerPhase::Up, 0, at});
        engine().step();
        const int nowPassed = gatesPassed();
        if (urls_.opened().size() != opened) {
            ASSERT_GT(nowPassed, passes) << "opened without a passed gate at tap " << tap;
            ASSERT_EQ(urls_.opened().size(), opened + 1);
            opened = urls_.opened().size();
        }
        passes = nowPassed;
    }
    EXPECT_LE(static_cast<int>(opened), gatesPassed());
    // Every link that did open is one of the promotions' own.
    for (const std::string& url : urls_.opened()) {
        const bool page = url.rfind(server_.url("/page/"), 0) == 0;
        const bool store = url.rfind("https://apps.store.test/details?id=", 0) == 0;
        EXPECT_TRUE(page || store) << url;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTapsTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
