// The video tile: its feed fetched in the background, one video chosen and played through the
// engine's video player into the tile's picture, its store link only through the gate.
#include <gtest/gtest.h>

#include "engine/content/library.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "framework/moreapps/more_apps_video.h"
#include "framework/ui/parental_gate.h"
#include "promo_fixture.h"

using NorrikPlugin::MoreApps::MoreAppsVideo;

namespace {

// Adds the video feed and a placed tile to the shared fixture. The feed has to be served before
// the tile goes looking for it, and the tile can only be placed after launch(), because engine()
// dereferences the engine made there.
class VideoTileTest : public tk_test::PromoTest {
  protected:
    // All three entries share one video file, so the same bytes are expected whichever is chosen.
    // The name and the store id differ, the id being the first four letters of the name: "Moon
    // Bus" gives id=Moon.
    void serveVideoFeed() {
        std::string xml = "<LOAD>";
        for (const char* name : {"Duck Pond", "Moon Bus", "Tiny Farm"}) {
            xml += std::string("<Link AppName=\"") + name + "\" VideoLink=\"" +
                   server_.url("/video/tile.mp4") +
                   "\" AppLink=\"https://apps.store.test/details?id=" +
                   std::string(name).substr(0, 4) + "\"/>";
        }
        server_.serve(tk_test::kVideoFeedPath, xml + "</LOAD>", "application/xml");
        server_.serve("/video/tile.mp4", tk_test::promoVideo(), "video/mp4");
    }
    MoreAppsVideo& placeTile() {
        const auto* tmpl = engine().content()->findTemplate("MoreAppsVideo");
        // The ASSERT_ macros return without a value, so they don't compile in a method that
        // returns a reference; hence EXPECT_NE.
        EXPECT_NE(tmpl, nullptr);
        engine::GameObject& tile = engine().instantiate(*tmpl, engine::Vec3(0.f));
        tile.setParent(&canvas()->gameObject(), false);
        return *tile.getComponent<MoreAppsVideo>();
    }
    engine::GameObject* child(MoreAppsVideo& tile, const char* name) {
        return tile.gameObject().findChild(name);
    }
};

TEST_F(VideoTileTest, ChoosesOneOfThreeShowsItsNameAndPlaysItsVideo) {
    // The video must have bytes, or the wait for videoReady() and the comparison with the cached
    // file further down would prove nothing.
    ASSERT_FALSE(tk_test::promoVideo().empty());
    serveStandard();
    serveVideoFeed();
    launch();
    MoreAppsVideo& tile = placeTile();
    ASSERT_TRUE(runUntil([&] { return tile.videoReady(); }));
    // The choice differs from run to run, so only its range is fixed. Both bounds are asserted
    // because the value is used as an index into URLs() next.
    ASSERT_GE(tile.CurrentPlaying(), 0);
    ASSERT_LT(tile.CurrentPlaying(), 3);
    const auto& chosen = tile.URLs()[static_cast<std::size_t>(tile.CurrentPlaying())];
    EXPECT_EQ(child(tile, "GameText")->getComponent<engine::Text>()->text, chosen.AppName);
    auto* picture = child(tile, "ImageObj")->getComponent<engine::RawImage>();
    auto* screen = child(tile, "Screen")->getComponent<engine::VideoPlayer>();
    // The picture refers to the player component itself, so it shows whatever frame that player
    // has decoded.
    EXPECT_EQ(picture->video.get(), screen);
    EXPECT_EQ(picture->color, (engine::Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_TRUE(screen->isPlaying());
    EXPECT_EQ(screen->renderMode, engine::VideoRenderMode::RenderTexture);
    // A few frames let the player decode something before the picture's pixels and their size are
    // read.
    runFrames(10);
    int w = 0, h = 0;
    EXPECT_NE(picture->pixels(w, h), nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 36);
    // A missing file would read as an empty string from the map's operator[], which can't equal
    // the video asserted non-empty above. EXPECT_TRUE on == keeps the raw bytes out of the failure
    // message.
    EXPECT_TRUE(tk_test::snapshot(cache())["Videos/tile.mp4"] == tk_test::promoVideo());
    EXPECT_TRUE(tk_test::temporaryFiles(cache()).empty());

    // The tap: the store link with the referrer suffix, only through a passed gate.
    auto* button = tile.gameObject().getComponent<engine::Button>();
    // The wrong answer comes first, so that an empty list of opened addresses is down to the gate.
    // The second click has to raise a gate of its own.
    button->click();
    ASSERT_TRUE(answerGate(false));
    EXPECT_TRUE(urls_.opened().empty());
    button->click();
    ASSERT_TRUE(answerGate(true));
    ASSERT_EQ(urls_.opened().size(), 1u);
    // AppLink already has a query (?id=...), so the suffix starts with "&". Inside it %3D and %26
    // stand for "=" and "&", which keeps the three utm values together as one referrer parameter.
    EXPECT_EQ(urls_.opened()[0], chosen.AppLink +
                                     "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Dmoreapps"
                                     "%26utm_campaign%3Dsmallvideo");
}

// The feed is served all the same, so zero hits at the end means that nothing asked for it, not
// that there was nothing to find.
TEST_F(VideoTileTest, OfflineHidesEveryChildAndMakesNoRequest) {
    serveVideoFeed();
    launch(/*online=*/false);
    MoreAppsVideo& tile = placeTile();
    runFrames(5);
    EXPECT_FALSE(tile.InternetON());
    for (engine::GameObject* c : tile.gameObject().children())
        EXPECT_FALSE(c->activeSelf()) << c->name();
    // The button sits on the tile itself rather than on a hidden child, so it can still be clicked
    // and must then do nothing.
    tile.gameObject().getComponent<engine::Button>()->click();
    runFrames(30);
    EXPECT_EQ(engine().findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>(), nullptr);
    EXPECT_EQ(server_.hits(tk_test::kVideoFeedPath), 0);
}

TEST_F(VideoTileTest, AFeedThatStallsOrFailsNeverHoldsAFrame) {
    struct Case {
        const char* name;
        const char* fault;
    } cases[] = {
        {"stalls", tk_test::FaultServer::kStall},
        {"is cut", tk_test::FaultServer::kCutHalfWay},
        {"is not XML", tk_test::FaultServer::kNotPicture},
        {"answers 500", tk_test::FaultServer::kErrorStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The feed's usual address redirects to one of the server's faulty answers, so the tile
        // runs its normal code and only the reply differs.
        server_.serveRedirect(tk_test::kVideoFeedPath, c.fault);
        launch();
        MoreAppsVideo& tile = placeTile();
        // Frames go on while the feed is out; the tile shows nothing meanwhile.
        runFrames(3);
        EXPECT_TRUE(child(tile, "GameText")->getComponent<engine::Text>()->text.empty());
        // The server lets go of a stalled request only at release() below, so here the client has
        // to give it up by itself within runUntil's time bound.
        ASSERT_TRUE(runUntil([&] { return web_->pending() == 0; }));
        runFrames(2);
        // A negative index means that no video was chosen, so there is no entry whose link a click
        // could offer.
        EXPECT_LT(tile.CurrentPlaying(), 0);
        EXPECT_FALSE(tile.videoReady());
        for (engine::GameObject* ch : tile.gameObject().children()) EXPECT_FALSE(ch->activeSelf());
        tile.gameObject().getComponent<engine::Button>()->click();
        runFrames(10);
        EXPECT_EQ(engine().findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>(), nullptr);
        server_.release();
    }
}

}  // namespace
