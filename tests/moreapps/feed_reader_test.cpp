// The feed readers, the link rules and the cache file-name rule, case by case; hostile feeds
// give a clear line and nothing shown for that entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/moreapps/cache_file_name.h"
#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_feed.h"
#include "framework/moreapps/video_feed.h"

using namespace NorrikPlugin::MoreApps;

namespace {

// Builds one Img element from raw text. Nothing is escaped, so a test can pass broken numbers,
// foreign schemes or an entity reference such as "&b;" straight into the attribute.
std::string img(const std::string& priority, const std::string& scale, const std::string& align,
                const std::string& image = "https://c.test/a.png",
                const std::string& click = "https://c.test/page") {
    return "<Img priority=\"" + priority + "\" scale=\"" + scale + "\" Align=\"" + align +
           "\" Imagelink=\"" + image + "\" ImageClicklink=\"" + click + "\"/>";
}

// The table separates two kinds of bad entry. A missing attribute or a number that does not parse
// gives up the whole corner list (cornerOk false, no entries). A value that parses but is not
// allowed costs only its own entry: with priorities 2147483647 and 1, cornerOk stays true and one
// entry is left.
TEST(MoreAppsFeedReader, CornerEntries) {
    // loaded speaks of the document as a whole, cornerOk of the corner list. A document with no
    // Img is loaded and cornerOk with 0 entries, so an empty list alone is no sign of failure.
    struct Case {
        const char* name;
        std::string xml;
        bool loaded;
        bool cornerOk;
        std::size_t corner;
        const char* problem;  // a part of the first problem line, or "" for none
    } cases[] = {
        {"two entries",
         "<LOAD>" + img("3", "0.25", "topleft") + img("1", "0.2", "bottomright") + "</LOAD>", true,
         true, 2, ""},
        {"no Img", "<LOAD><Other/></LOAD>", true, true, 0, ""},
        {"blanks around numbers", "<LOAD>" + img(" 2 ", " 0.5 ", "topright") + "</LOAD>", true,
         true, 1, ""},
        {"not XML", "this is not xml", false, false, 0, "not well-formed"},
        {"cut document", "<LOAD>" + img("1", "0.2", "topleft").substr(0, 30), false, false, 0,
         "not well-formed"},
        {"other root", "<FEED>" + img("1", "0.2", "topleft") + "</FEED>", false, false, 0, "root"},
        {"names are case-sensitive", "<LOAD><img priority=\"1\"/></LOAD>", true, true, 0, ""},
        {"missing Align stops the corner list",
         "<LOAD>" + img("1", "0.2", "topleft") +
             "<Img priority=\"1\" scale=\"0.2\" Imagelink=\"https://c.test/a\" "
             "ImageClicklink=\"https://c.test/b\"/></LOAD>",
         true, false, 0, "has no \"Align\""},
        {"priority that does not parse", "<LOAD>" + img("3x", "0.2", "topleft") + "</LOAD>", true,
         false, 0, "not a number"},
        {"scale that does not parse", "<LOAD>" + img("1", "big", "topleft") + "</LOAD>", true,
         false, 0, "not a number"},
        {"priority 2^31 - 1",
         "<LOAD>" + img("2147483647", "0.2", "topleft") + img("1", "0.2", "topleft") + "</LOAD>",
         true, true, 1, "outside 0..100"},
        {"priority beyond 64 bits",
         "<LOAD>" + img("99999999999999999999999", "0.2", "topleft") + "</LOAD>", true, false, 0,
         "not a number"},
        {"negative priority", "<LOAD>" + img("-4", "0.2", "topleft") + "</LOAD>", true, true, 0,
         "outside"},
        {"scale 0", "<LOAD>" + img("1", "0", "topleft") + "</LOAD>", true, true, 0, "scale 0"},
        {"scale 1e30", "<LOAD>" + img("1", "1e30", "topleft") + "</LOAD>", true, true, 0,
         "scale 1e30"},
        {"scale nan", "<LOAD>" + img("1", "nan", "topleft") + "</LOAD>", true, false, 0,
         "not a number"},
        {"Align not a corner", "<LOAD>" + img("1", "0.2", "middle") + "</LOAD>", true, true, 0,
         "not a corner"},
        {"picture link of an unknown scheme",
         "<LOAD>" + img("1", "0.2", "topleft", "javascript:alert(1)") + "</LOAD>", true, true, 0,
         "Imagelink"},
        {"page link of an unknown scheme",
         "<LOAD>" + img("1", "0.2", "topleft", "https://c.test/a.png", "file:///etc/passwd") +
             "</LOAD>",
         true, true, 0, "ImageClicklink"},
        {"huge attribute",
         "<LOAD>" + img("1", "0.2", "topleft", "https://c.test/" + std::string(5000, 'a')) +
             "</LOAD>",
         true, true, 0, "Imagelink"},
        {"priority 0 is kept (and never shown)", "<LOAD>" + img("0", "0.2", "topleft") + "</LOAD>",
         true, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoreAppsFeed feed = readMoreAppsFeed(c.xml);
        EXPECT_EQ(feed.loaded, c.loaded);
        EXPECT_EQ(feed.cornerOk, c.cornerOk);
        EXPECT_EQ(feed.corner.size(), c.corner);
        // The streamed message is evaluated only when the expectation fails, that is when problems
        // has an entry, so front() is not called on an empty list.
        if (*c.problem == '\0') {
            EXPECT_TRUE(feed.problems.empty()) << feed.problems.front();
        } else {
            // An ASSERT, since front() below needs at least one problem line. A failure here ends
            // the whole test, not just this case.
            ASSERT_FALSE(feed.problems.empty());
            EXPECT_NE(feed.problems.front().find(c.problem), std::string::npos)
                << feed.problems.front();
            // The huge attribute case has a link of more than 5000 characters. The bound of 300
            // fails if the reader copies such a value into its message in full.
            EXPECT_LT(feed.problems.front().size(), 300u) << "a clear line, not the hostile value";
        }
    }
}

// Checks the values themselves where the table above checks counts. The corner page link comes
// through unchanged, while the store link of a bottom entry gets a referrer added.
TEST(MoreAppsFeedReader, EntryValuesAndTextForms) {
    const MoreAppsFeed feed = readMoreAppsFeed(
        "<LOAD>" +
        img("3", "0.25", "bottomleft", "https://c.test/i/one.png", "https://c.test/p?x=1") +
        "<Icon><Bottom Imagelink=\"https://c.test/i/b.png\" "
        "ImageClicklink=\"https://s.test/d?id=a\"/></Icon></LOAD>");
    ASSERT_EQ(feed.corner.size(), 1u);
    EXPECT_EQ(
        feed.corner[0].ToString(),
        "priority = 3 scale = 0.25 align = bottomleft button = https://c.test/i/one.png click = "
        "https://c.test/p?x=1");
    ASSERT_EQ(feed.bottom.size(), 1u);
    // The referrer is joined with "&" because the link already has a query. Its own "=" and "&"
    // are written as %3D and %26, so that they stay part of the one referrer value and do not
    // start parameters of their own.
    EXPECT_EQ(
        feed.bottom[0].buttonClickLink,
        "https://s.test/d?id=a&referrer=utm_source%3DTiddlekin_Train%26utm_medium%3Dicon_style");
    EXPECT_EQ(feed.bottom[0].ToString(),
              "button = https://c.test/i/b.png click = " + feed.bottom[0].buttonClickLink);
}

// The priority "x" makes the corner list fail, and the bottom entries of the same document must
// still be read.
TEST(MoreAppsFeedReader, BottomEntriesDoNotDependOnTheCornerList) {
    const std::string bottom =
        "<Icon><Bottom Imagelink=\"https://c.test/1.png\" ImageClicklink=\"https://s.test/?a\"/>"
        "<Bottom Imagelink=\"ftp://c.test/2.png\" ImageClicklink=\"https://s.test/?b\"/>"
        "<Bottom Imagelink=\"https://c.test/3.png\"/></Icon>"
        "<Icon><Bottom Imagelink=\"https://c.test/4.png\" "
        "ImageClicklink=\"https://s.test/?d\"/></Icon>";
    // Of the four Bottom entries the first and the last are good. They sit in two separate Icon
    // elements, so the reader has to go through both and not stop after the first.
    const MoreAppsFeed feed =
        readMoreAppsFeed("<LOAD>" + img("x", "0.2", "topleft") + bottom + "</LOAD>");
    EXPECT_FALSE(feed.cornerOk);
    ASSERT_EQ(feed.bottom.size(), 2u) << "the ftp picture and the missing store link are left out";
    // Entries keep the order of the document: with 2.png and 3.png left out, 4.png moves up to
    // index 1.
    EXPECT_EQ(feed.bottom[1].buttonDownloadLink, "https://c.test/4.png");
}

// Four documents built to cost a reader much time or memory. Each must come back with a bounded
// number of entries and at least one problem line.
TEST(MoreAppsFeedReader, HostileDocumentsEndQuickly) {
    // One hundred thousand open elements without a closing one, about 300 KB. A reader that calls
    // itself for each level could run out of stack here.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    // 3000 corner entries and 3000 bottom entries, each a valid one, so only the limit on their
    // number can shorten the lists. The corner entries must not use up the limit of the bottom
    // ones: both lists are expected to reach kMaxFeedEntries.
    std::string many = "<LOAD>";
    for (int i = 0; i < 3000; ++i) many += img("1", "0.2", "topleft");
    for (int i = 0; i < 3000; ++i) {
        many += "<Icon><Bottom Imagelink=\"https://c.test/" + std::to_string(i) +
                ".png\" ImageClicklink=\"https://s.test/?a\"/></Icon>";
    }
    many += "</LOAD>";
    // Well-formed, and too large only by its tags: kMaxFeedBytes blanks plus 6 and 7 characters
    // put it 13 bytes over the limit.
    const std::string huge = "<LOAD>" + std::string(kMaxFeedBytes, ' ') + "</LOAD>";
    // Expanded, "&b;" would be five times ten letters. Such nesting multiplies with each level,
    // which is how a small document can grow very large in memory.
    const std::string entity =
        "<!DOCTYPE LOAD [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<LOAD>" +
        img("&b;", "0.2", "topleft") + "</LOAD>";
    struct Case {
        const char* name;
        // A reference, so that the large documents are not copied into the table. The strings
        // above must therefore outlive it.
        const std::string& xml;
        std::size_t corner;
        std::size_t bottom;
    } cases[] = {
        {"nested 100000 deep", deep, 0, 0},
        {"thousands of entries", many, kMaxFeedEntries, kMaxFeedEntries},
        {"larger than the limit", huge, 0, 0},
        {"entities are not expanded", entity, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoreAppsFeed feed = readMoreAppsFeed(c.xml);
        EXPECT_EQ(feed.corner.size(), c.corner);
        EXPECT_EQ(feed.bottom.size(), c.bottom);
        EXPECT_FALSE(feed.problems.empty());
    }
}

// A bad Link costs only that entry and leaves loaded true. loaded is false only for the text that
// is not XML, so a feed without links counts as loaded with 0 entries.
TEST(MoreAppsVideoFeedReader, Entries) {
    struct Case {
        const char* name;
        std::string xml;
        bool loaded;
        std::size_t entries;
    } cases[] = {
        {"three links",
         "<LOAD><Link AppName=\"A\" VideoLink=\"https://v.test/a.mp4\" "
         "AppLink=\"https://s.test/?a\"/>"
         "<Link AppName=\"B\" VideoLink=\"https://v.test/b.mp4\" AppLink=\"https://s.test/?b\"/>"
         "<Link AppName=\"\" VideoLink=\"http://v.test/c.mp4\" "
         "AppLink=\"https://s.test/?c\"/></LOAD>",
         true, 3},
        {"missing store link",
         "<LOAD><Link AppName=\"A\" VideoLink=\"https://v.test/a.mp4\"/></LOAD>", true, 0},
        {"video of an unknown scheme",
         "<LOAD><Link AppName=\"A\" VideoLink=\"rtsp://v.test/a\" "
         "AppLink=\"https://s.test/?a\"/></LOAD>",
         true, 0},
        {"huge name",
         "<LOAD><Link AppName=\"" + std::string(10000, 'n') +
             "\" VideoLink=\"https://v.test/a.mp4\" AppLink=\"https://s.test/?a\"/></LOAD>",
         true, 0},
        {"not XML", "{\"json\": true}", false, 0},
        {"no links", "<LOAD/>", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VideoFeed feed = readVideoFeed(c.xml);
        EXPECT_EQ(feed.loaded, c.loaded);
        EXPECT_EQ(feed.entries.size(), c.entries);
    }
    // The table checks only counts, so this feed shows that each attribute ends up in its own
    // field. The attribute VideoLink is read into the field Video.
    const VideoFeed feed = readVideoFeed(
        "<LOAD><Link AppName=\"Ducks\" VideoLink=\"https://v.test/d.mp4\" "
        "AppLink=\"https://s.test/?id=d\"/></LOAD>");
    ASSERT_EQ(feed.entries.size(), 1u);
    EXPECT_EQ(feed.entries[0].AppName, "Ducks");
    EXPECT_EQ(feed.entries[0].Video, "https://v.test/d.mp4");
    EXPECT_EQ(feed.entries[0].AppLink, "https://s.test/?id=d");
}

// The name is what follows the last slash, or the whole text when there is no slash. It is refused
// rather than repaired: "a.png?v=2" is not cut down to "a.png", which could let two different
// links share one cache file.
TEST(MoreAppsCacheFileName, OnlyPlainNamesAreKept) {
    struct Case {
        const char* link;
        const char* name;  // nullptr: refused
    } cases[] = {
        {"https://c.test/icons/duck.png", "duck.png"},
        {"https://c.test/duck", "duck"},
        {"duck.png", "duck.png"},
        {"https://c.test/icons/", nullptr},
        {"https://c.test/icons/.", nullptr},
        {"https://c.test/icons/..", nullptr},
        {"https://c.test/icons/.hidden", nullptr},
        {"https://c.test/icons/a\\..\\b.png", nullptr},
        {"https://c.test/icons/a\tb.png", nullptr},
        {"https://c.test/icons/a\x7f.png", nullptr},
        {"https://c.test/icons/a.png?v=2", nullptr},
        {"https://c.test/icons/a.png#top", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        std::string why;
        const auto name = cacheFileName(c.link, &why);
        // A refusal has to give a reason in why as well as no name, so that the caller can report
        // it.
        if (c.name == nullptr) {
            EXPECT_FALSE(name.has_value());
            EXPECT_FALSE(why.empty());
        } else {
            ASSERT_TRUE(name.has_value()) << why;
            EXPECT_EQ(*name, c.name);
        }
    }
    // The 300 letters are plain characters, so only the length can be the reason for the refusal.
    EXPECT_FALSE(cacheFileName("https://c.test/" + std::string(300, 'a')).has_value());
    // The explicit length keeps the zero byte in the string, where a construction from the literal
    // alone would stop in front of it. The address up to its last slash has 15 characters; with
    // "a" and the zero byte that makes 17.
    EXPECT_FALSE(cacheFileName(std::string("https://c.test/a\0b", 17)).has_value());
}

TEST(MoreAppsLinkRules, StoreLinksByTheirParsedHost) {
    const std::vector<std::string> hosts = {"play.store.test", "apps.store.test", "store.test"};
    struct Case {
        const char* link;
        bool store;
    } cases[] = {
        {"https://play.store.test/details?id=a", true},
        {"https://PLAY.Store.TEST/details?id=a", true},
        {"https://www.store.test/app", true},  // below a configured host
        {"https://store.test:443/app", true},
        {"https://user@play.store.test/app", true},
        {"https://play.store.test./app", true},
        {"https://evil.test/?next=play.store.test", false},  // the host is not the store's
        {"https://play.store.test.evil.test/app", false},
        {"https://evilstore.test/app", false},
        {"https://play.store.test@evil.test/app", false},
        {"play.store.test/app", false},  // no scheme, no host
        {"https://evil.test/play.store.test", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(isStoreLink(c.link, hosts), c.store);
    }
}

TEST(MoreAppsLinkRules, WebLinksBucketLabelAndPlaceholders) {
    EXPECT_TRUE(isWebLink("https://c.test/a"));
    EXPECT_TRUE(isWebLink("HTTP://c.test"));
    EXPECT_FALSE(isWebLink("market://details?id=a"));
    EXPECT_FALSE(isWebLink("https://c.test/a b"));
    EXPECT_FALSE(isWebLink("https://"));
    // The label goes together with the dot after it, and wherever it stands: in this example once
    // in the host, once in the path and once in the query.
    EXPECT_EQ(withoutBucketLabel("https://bucket.s.test/bucket.x/?bucket.y", "bucket"),
              "https://s.test/x/?y");
    EXPECT_EQ(withoutBucketLabel("https://s.test/a", ""), "https://s.test/a");
    EXPECT_TRUE(isPlaceholderHost("https://content.norrik.example"));
    EXPECT_FALSE(isPlaceholderHost("http://127.0.0.1:8000"));
}

}  // namespace
