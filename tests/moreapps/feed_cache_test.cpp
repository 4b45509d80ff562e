// The fetching side against the loopback server: the three launches (first, same version, new
// version), the cache after every server fault, the offline cases and a parent's opt-out.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/raw_image.h"
#include "promo_fixture.h"

using NorrikPlugin::MoreApps::MoreAppsThumb;
namespace fs = std::filesystem;

namespace {

// Both helpers poll by stepping the engine and so need a launch() first. They act on the engine of
// the latest launch, since launch() replaces the previous one.
class FeedCacheTest : public tk_test::PromoTest {
  protected:
    // Steps frames until the launch sequence reports its end and gives false when runUntil times
    // out. Callers wrap it in ASSERT_TRUE, because the checks that follow mean nothing while the
    // version or feed request is still open.
    bool ready() {
        return runUntil([&] { return thumb().readyToDisplay(); });
    }
    // Shows the bottom strip and waits for its icon sequence (the strip or no strip).
    void showStrip() {
        // The first five frames let the strip put its requests on the way. Without them pending()
        // could still be 0 and the wait would end before it began. The last five let the engine
        // handle what has just arrived. The result of the wait is not checked, so after a timeout
        // the caller's own expectations decide.
        thumb().DisplayMoreAppsThumbBottom(canvas());
        runFrames(5);
        runUntil([&] { return web_->pending() == 0; });
        runFrames(5);
    }
    // The "?" stands for a missing key. No test here serves it as a version, so a version that was
    // not stored cannot pass for a stored one.
    std::string stored(const std::string& key) { return engine().settings().getString(key, "?"); }
};

// The server's hit counts run on through the three launches, so the expected numbers are totals:
// after the second launch 2 version requests and still 1 feed request, after the third 2 feed
// requests.
TEST_F(FeedCacheTest, ThreeLaunchesFetchTheFeedOnlyWhenTheVersionChanges) {
    serveStandard("1.0");
    // First launch: version, feed; the feed is cached byte for byte.
    launch();
    ASSERT_TRUE(ready());
    EXPECT_TRUE(thumb().xmlReady());
    EXPECT_TRUE(thumb().versionIncreased());
    EXPECT_EQ(stored("version"), "1.0");
    EXPECT_EQ(server_.hits(tk_test::kVersionPath), 1);
    EXPECT_EQ(server_.hits(tk_test::kFeedPath), 1);
    // feed() builds its text from the server address and the two counts alone, so calling it again
    // gives the bytes that were served. If the file is missing, operator[] yields an empty string
    // and the comparison fails.
    EXPECT_TRUE(tk_test::snapshot(cache())["XmlForThumbs/moreApps.xml"] == feed(2, 4));
    EXPECT_EQ(thumb().xmlContents().size(), 2u);
    EXPECT_EQ(thumb().totalDisplay(), 4);
    showStrip();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(fs::exists(cache() / "Thumbs" / ("icon" + std::to_string(i) + ".png"))) << i;
    }
    // Taken after showStrip(), so that the icons belong to the state the second launch has to
    // leave alone.
    const auto afterFirst = tk_test::snapshot(cache());

    // Second launch, same version: no feed request, no icon request; the cache is unchanged.
    launch();
    ASSERT_TRUE(ready());
    EXPECT_TRUE(thumb().xmlReady());
    EXPECT_FALSE(thumb().versionIncreased());
    showStrip();
    EXPECT_EQ(server_.hits(tk_test::kVersionPath), 2);
    EXPECT_EQ(server_.hits(tk_test::kFeedPath), 1) << "no feed request at all";
    EXPECT_EQ(server_.hits("/img/icon0.png"), 1) << "cached icons are not fetched again";
    // Digests rather than snapshots are compared, so a failure prints sizes and hashes instead of
    // raw picture bytes.
    EXPECT_EQ(tk_test::digest(tk_test::snapshot(cache())), tk_test::digest(afterFirst));

    // A new version: the cache folders go, the feed and icons are fetched again.
    const std::string older = feed(1, 3);
    server_.serve(tk_test::kVersionPath, "1.1", "text/plain");
    server_.serve(tk_test::kFeedPath, older, "application/xml");
    launch();
    ASSERT_TRUE(ready());
    EXPECT_TRUE(thumb().versionIncreased());
    EXPECT_EQ(stored("version"), "1.1");
    EXPECT_EQ(server_.hits(tk_test::kFeedPath), 2);
    // icon3.png was cached by the first launch and is not in the new feed, so nothing in this
    // launch could bring it back. If it is still there, the folder was not emptied.
    EXPECT_FALSE(fs::exists(cache() / "Thumbs" / "icon3.png")) << "the icon folder was wiped";
    EXPECT_TRUE(tk_test::snapshot(cache())["XmlForThumbs/moreApps.xml"] == older);
    EXPECT_EQ(thumb().xmlContents().size(), 1u);
    EXPECT_TRUE(tk_test::temporaryFiles(cache()).empty());
}

// Each case needs a stored text of its own choice, so it launches twice: once to get an engine
// whose settings can be written, and once to have that text read back and compared with the served
// one.
TEST_F(FeedCacheTest, VersionsAreComparedAsExactText) {
    struct Case {
        const char* stored;
        const char* served;
        bool newVersion;
    } cases[] = {
        {"1.0", "1.0", false},
        {"1.0", "1.0\n", true},  // a trailing newline is a new version
        {"1.0", " 1.0", true},
        {"0.0", "0.0", false},  // the default matches a served "0.0"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored ") + c.stored + ", served " + c.served);
        // Drops the settings and cache of the case before, so that its version text cannot
        // influence this one.
        fs::remove_all(data());
        serveStandard(c.served);
        launch();
        // launch() steps no frame, so the text is set before this engine has run one. save() is
        // needed because the next launch builds a new engine, which gets the text through the data
        // folder.
        engine().settings().setString("version", c.stored);
        engine().settings().save();
        launch();  // the PluginManager of this launch reads the stored text
        ASSERT_TRUE(ready());
        EXPECT_EQ(thumb().versionIncreased(), c.newVersion);
        // A new version replaces the stored text with exactly what was served: stored "1.0" and
        // served "1.0\n" leave "1.0\n", newline included. An equal version leaves the text as it
        // was.
        EXPECT_EQ(engine().settings().getString("version", "0.0"),
                  c.newVersion ? c.served : c.stored);
    }
}

TEST_F(FeedCacheTest, ServerFaultsLeaveOnlyWholeFilesInTheCache) {
    using Serve = std::function<void(tk_test::FaultServer&, const std::string& base)>;
    // Builds a step that serves the given text as the feed. The server address is known only when
    // the step runs, so the text carries BASE in its place. The search restarts at the beginning
    // after each replacement, so the loop ends only because the address does not itself contain
    // BASE.
    auto feedIs = [](std::string text) -> Serve {
        return [text](tk_test::FaultServer& s, const std::string& base) {
            std::string xml = text;
            for (auto at = xml.find("BASE"); at != std::string::npos; at = xml.find("BASE")) {
                xml.replace(at, 4, base);
            }
            s.serve(tk_test::kFeedPath, xml, "application/xml");
        };
    };
    // Puts a redirect to a fault, or to an unknown path, in place of a normal answer. It has to
    // run after serveStandard(), which would otherwise set the normal answer again.
    auto redirect = [](std::string path, std::string to) -> Serve {
        return
            [path, to](tk_test::FaultServer& s, const std::string&) { s.serveRedirect(path, to); };
    };
    // The two flags are independent. A feed that is cut or is not XML gives neither entries nor a
    // file, while a well-formed feed with a bad Img gives no corner entries but is still cached.
    struct Case {
        const char* name;
        Serve serve;
        bool cornerShown;  // corner entries come up
        bool feedCached;
    } cases[] = {
        {"feed cut half way", redirect(tk_test::kFeedPath, tk_test::FaultServer::kCutHalfWay),
         false, false},
        {"feed answers 500", redirect(tk_test::kFeedPath, tk_test::FaultServer::kErrorStatus),
         false, false},
        {"feed is not XML", feedIs("<html><body>maintenance</body>"), false, false},
        {"Img without Align",
         feedIs("<LOAD><Img priority='1' scale='0.2' Imagelink='BASE/img/corner0.png' "
                "ImageClicklink='BASE/page'/></LOAD>"),
         false, true},
        {"priority that does not parse",
         feedIs("<LOAD><Img priority='three' scale='0.2' Align='topleft' "
                "Imagelink='BASE/img/corner0.png' ImageClicklink='BASE/page'/></LOAD>"),
         false, true},
        {"icon 404", redirect("/img/icon1.png", "/missing"), true, true},
        {"icon stalls", redirect("/img/icon1.png", tk_test::FaultServer::kStall), true, true},
        {"icon is not a picture", redirect("/img/icon1.png", tk_test::FaultServer::kNotPicture),
         true, true},
        {"icon cut half way", redirect("/img/icon1.png", tk_test::FaultServer::kCutHalfWay), true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty data folder each case is a first launch: version "7" is new, so the feed
        // is requested and meets the fault.
        fs::remove_all(data());
        serveStandard("7");
        c.serve(server_, server_.url(""));
        launch();
        ASSERT_TRUE(ready());
        EXPECT_EQ(!thumb().xmlContents().empty(), c.cornerShown);
        showStrip();
        const auto after = tk_test::snapshot(cache());
        EXPECT_TRUE(tk_test::temporaryFiles(cache()).empty()) << "no partial file left";
        EXPECT_EQ(after.count("XmlForThumbs/moreApps.xml"), c.feedCached ? 1u : 0u);
        // Map keys are paths relative to the cache folder, and "Thumbs/" has 7 characters, so
        // "Thumbs/icon0.png" becomes "icon0.png". For a name that was not served, pictures_ gives
        // an empty string, so an unexpected file with content fails too.
        for (const auto& [path, bytes] : after) {
            if (path.rfind("Thumbs/", 0) != 0) continue;
            const std::string name = path.substr(7);
            EXPECT_TRUE(bytes == pictures_[name]) << path << " is the whole picture";
            // Holds in every case of the table: either icon1.png itself is faulty, or the feed is
            // unusable or lists no icons.
            EXPECT_NE(name, "icon1.png") << "the failed icon is not at its final path";
        }
        server_.release();
    }
}

// One good launch fills the cache, then further launches on the same data folder meet one fault
// after another. The snapshot taken before the faults is the reference for all rounds.
TEST_F(FeedCacheTest, EveryPathFailingKeepsTheCacheByteForByte) {
    serveStandard("5");
    launch();
    ASSERT_TRUE(ready());
    showStrip();
    const auto before = tk_test::snapshot(cache());
    ASSERT_EQ(before.size(), 5u);  // the feed and four icons
    // A picture that is not one fails only where a picture is expected (as a version text it
    // would be a new version).
    const char* faults[] = {tk_test::FaultServer::kCutHalfWay, tk_test::FaultServer::kErrorStatus,
                            tk_test::FaultServer::kStall, tk_test::FaultServer::kNotPicture};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        const bool picturesOnly = std::string(fault) == tk_test::FaultServer::kNotPicture;
        // rfind with position 0 tests for a prefix, so the picture fault goes only to the two
        // /img/ paths. The other faults go to all four paths.
        for (const std::string& path :
             {std::string(tk_test::kVersionPath), std::string(tk_test::kFeedPath),
              std::string("/img/icon0.png"), std::string("/img/corner0.png")}) {
            if (!picturesOnly || path.rfind("/img/", 0) == 0) server_.serveRedirect(path, fault);
        }
        launch();
        ASSERT_TRUE(ready());
        // The corner picture is requested only when a corner entry is shown, so without this call
        // the fault on corner0.png might not be met.
        thumb().DisplayMoreAppsThumb(canvas(), 0);
        showStrip();
        EXPECT_EQ(tk_test::digest(tk_test::snapshot(cache())), tk_test::digest(before));
        server_.release();
    }
}

TEST_F(FeedCacheTest, OfflineUsesTheCacheAndOfflineWithoutOneShowsNothing) {
    serveStandard("2");
    launch(/*online=*/false);
    runFrames(10);
    EXPECT_TRUE(thumb().readyToDisplay()) << "the launch sequence ends anyway";
    EXPECT_FALSE(thumb().xmlReady());
    EXPECT_TRUE(thumb().xmlContents().empty());
    EXPECT_TRUE(thumb().priorities().empty());
    EXPECT_EQ(server_.totalHits(), 0);

    launch(/*online=*/true);
    ASSERT_TRUE(ready());
    // Counted once the online launch is ready. The offline launch must leave this total as it is,
    // even when it displays a corner entry.
    const int hits = server_.totalHits();
    launch(/*online=*/false);
    runFrames(10);
    EXPECT_TRUE(thumb().xmlReady()) << "the cached feed is read";
    EXPECT_EQ(thumb().xmlContents().size(), 2u);
    // There are two corner entries but four priorities. feed(2, 4) gives the entries priorities 3
    // and 1, and 3 + 1 = 4.
    EXPECT_EQ(thumb().priorities().size(), 4u);
    thumb().DisplayMoreAppsThumb(canvas(), 0);
    runFrames(10);
    EXPECT_EQ(server_.totalHits(), hits);
    // The corner picture is never cached: the button shows nothing and ignores taps.
    engine::GameObject* button = named("MoreApps");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->getComponent<engine::RawImage>()->enabled());
}

TEST_F(FeedCacheTest, AParentsOptOutFetchesAndShowsNothing) {
    serveStandard("3");
    launch();
    // The first launch's downloads end before the count is taken, so none of them is counted
    // against the second launch.
    ASSERT_TRUE(runUntil([&] { return thumb().readyToDisplay() && web_->pending() == 0; }));
    // Set and saved before the second launch, which reads its settings from the data folder when
    // its engine is built.
    engine().settings().setInt(MoreAppsThumb::kOptOutSetting, 1);
    engine().settings().save();
    const int before = server_.totalHits();
    launch();
    // Checked before any frame is stepped: with the opt-out set, the launch has nothing to wait
    // for.
    EXPECT_TRUE(thumb().readyToDisplay());
    thumb().DisplayMoreAppsThumb(canvas(), 0);
    thumb().DisplayMoreAppsThumbBottom(canvas());
    // Sixty frames with a pause after each give a stray request time to reach the server and be
    // counted.
    runFrames(60);
    EXPECT_EQ(server_.totalHits(), before) << "nothing fetched";
    EXPECT_EQ(named("MoreApps"), nullptr);
    EXPECT_EQ(named("Background"), nullptr);
}

TEST_F(FeedCacheTest, FeedFileNamesThatAreNoPlainNameAreNotCached) {
    const std::string base = server_.url("");
    // The same valid picture is served under every listed path, so an icon missing from the cache
    // was refused for its name and not for its content.
    const std::string png = tk_test::promoPng(16, 0x123456);
    const char* paths[] = {
        "/img/ok.png",          "/img/", "/img/..", "/img/.", "/img/a?b.png", "/img/.hidden.png",
        "/img/plain-name_2.png"};
    std::string xml = "<LOAD><Icon>";
    for (const char* p : paths) {
        server_.serve(p, png, "image/png");
        xml += std::string("<Bottom Imagelink=\"") + base + p +
               "\" ImageClicklink=\"https://apps.store.test/d?id=x\"/>";
    }
    // A name with a backslash itself, and one with a control character.
    xml += "<Bottom Imagelink=\"" + base +
           "/img/a\\b.png\" ImageClicklink=\"https://store.test/?a\"/>";
    xml += "</Icon></LOAD>";
    server_.serve(tk_test::kVersionPath, "9", "text/plain");
    server_.serve(tk_test::kFeedPath, xml, "application/xml");
    launch();
    ASSERT_TRUE(ready());
    showStrip();
    // Takes the whole data folder and not just the cache, so that a name that leads out of the
    // Thumbs folder would show up as a file elsewhere.
    const auto files = tk_test::snapshot(data());
    std::vector<std::string> cached;
    for (const auto& [path, bytes] : files) {
        if (path.rfind("MoreApps/Thumbs/", 0) == 0) cached.push_back(path);
    }
    // snapshot() returns a std::map, so the paths come in sorted order and the expected list can
    // be written without sorting.
    EXPECT_EQ(cached, (std::vector<std::string>{"MoreApps/Thumbs/ok.png",
                                                "MoreApps/Thumbs/plain-name_2.png"}));
    for (const auto& [path, bytes] : files) {
        EXPECT_TRUE(path.rfind("MoreApps/", 0) == 0 || path == "settings.json" ||
                    path == "analytics-events.jsonl")
            << "written outside the cache: " << path;
    }
}

}  // namespace
