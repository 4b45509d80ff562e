// The network and storage helpers against a loopback server with faults, on real files: one
// callback for every call, the previous files byte-identical after every fault, no partial file
// at a final path, nothing written outside the persistent data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/fixed_device_facts.h"
#include "engine/platform/null_url_opener.h"
#include "framework/norrik_plugin_config.h"
#include "framework/utilities.h"
#include "platform/curl/curl_web_requests.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/fault_server.h"
#include "tests/support/quick_curl_limits.h"

namespace {

using NorrikPlugin::FinishedRequest;
using NorrikPlugin::Utilities;
using tk_test::FaultServer;

namespace fs = std::filesystem;

// Every file below a folder with its contents.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // The map is ordered by relative path, so two snapshots compare equal exactly when the same
    // files hold the same bytes. Folders are not recorded: an added empty folder would not show in
    // a comparison.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = tk_test::readFile(entry.path());
        }
    }
    return files;
}

// Runs the helpers on a real engine with a curl backend, two temporary folders and a loopback
// server. The tests queue calls, let runUntilSettled drive the frames, then look at the callbacks,
// the server's hit counts and the files on disk. The engine holds raw pointers to web_, device_
// and urls_, so it is declared last and destroyed first.
class UtilitiesTest : public ::testing::Test {
  protected:
    // The default configuration is put back here because the probe test leaves its own list of
    // sites in force when it ends.
    void SetUp() override {
        NorrikPlugin::NorrikPluginConfig::overrideForTests(
            NorrikPlugin::NorrikPluginConfig::defaults());
        fs::create_directories(data_.path());
        fs::create_directories(assets_.path());
        makeEngine(engine::NetworkReachability::ViaLocalArea);
    }
    void TearDown() override { engine_.reset(); }

    // Can be called again within a test to change the reachability; the folders and their files
    // stay as they are. The old engine must go first, since emplace destroys the web and device
    // objects it points to. The persistent data path and the engine's data folder are the same
    // directory.
    void makeEngine(engine::NetworkReachability reachability,
                    platform_curl::CurlLimits limits = tk_test::quickCurlLimits()) {
        engine_.reset();
        web_.emplace(limits);
        engine::DeviceFactValues values;
        values.reachability = reachability;
        values.persistentDataPath = data_.path();
        values.streamingAssetsPath = assets_.path();
        device_.emplace(values);
        engine::Platform platform;
        platform.web = &*web_;
        platform.device = &*device_;
        platform.urls = &urls_;
        engine::EngineConfig config;
        config.dataDir = data_.path();
        engine_ = std::make_unique<engine::Engine>(config, platform);
    }

    // Frames until every request is answered and every sequence of the framework has ended.
    void runUntilSettled() {
        // One frame runs before the condition is looked at, so even a test whose requests are
        // refused at once gets a frame in which late callbacks could arrive.
        engine_->step();
        // Both counts have to reach zero: a transfer may be over while the sequence that stores
        // its result or turns to the next source is still running. The short sleep gives the
        // transfers time without spinning. The loop has no limit of its own, so a request that
        // stayed pending would hang the test here.
        while (web_->pending() > 0 || engine_->sequences().running() > 0) {
            engine_->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 3; ++i) engine_->step();  // a second callback would show here
    }

    engine::Engine& engine() { return *engine_; }
    fs::path data(const std::string& p) const { return data_.path() / p; }

    tk_test::TempDir data_;
    tk_test::TempDir assets_;
    FaultServer server_;
    engine::NullUrlOpener urls_;
    // Optionals, so that makeEngine can construct both anew in place with other limits or another
    // reachability.
    std::optional<platform_curl::CurlWebRequests> web_;
    std::optional<engine::FixedDeviceFacts> device_;
    std::unique_ptr<engine::Engine> engine_;
};

// What a callback received. The two fields together tell three outcomes apart: zero calls means no
// answer yet, a call with an empty request means no source had the data, and a call with a request
// carries the data.
struct Found {
    int calls = 0;
    std::optional<FinishedRequest> request;  // empty: called with nothing
};

// The callback keeps a reference, so the Found must outlive the run that calls it. The request is
// copied out, which lets the test read it after the callback has returned, and a null pointer
// still counts as a call.
Utilities::FoundAction record(Found& found) {
    return [&found](const FinishedRequest* r) {
        ++found.calls;
        if (r != nullptr) found.request = *r;
    };
}

// The two copies differ in text, so the answer shows which one was used. Zero hits adds that the
// server was not even asked, which the text alone would not prove.
TEST_F(UtilitiesTest, ACachedCopyWinsOverTheInternet) {
    tk_test::writeFile(data("feed.xml"), "cached");
    server_.serve("/feed.xml", "fresh");
    Found found;
    Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""), "feed.xml",
                                                  record(found));
    runUntilSettled();
    ASSERT_EQ(found.calls, 1);
    ASSERT_TRUE(found.request);
    EXPECT_EQ(found.request->text(), "cached");
    EXPECT_EQ(server_.totalHits(), 0);
}

TEST_F(UtilitiesTest, AnInternetCopyIsStoredForNextTime) {
    // The folder has to exist beforehand, because storing a fetched copy does not create it; the
    // next test covers the case where it is absent.
    fs::create_directories(data("MoreApps"));
    server_.serve("/MoreApps/feed.xml", "fresh");
    Found found;
    Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""), "MoreApps/feed.xml",
                                                  record(found));
    runUntilSettled();
    ASSERT_EQ(found.calls, 1);
    ASSERT_TRUE(found.request);
    EXPECT_EQ(found.request->text(), "fresh");
    EXPECT_EQ(tk_test::readFile(data("MoreApps/feed.xml")), "fresh");
    EXPECT_EQ(snapshot(data_.path()).count("MoreApps/feed.xml"), 1u);

    Found again;  // now from the cache
    Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""), "MoreApps/feed.xml",
                                                  record(again));
    runUntilSettled();
    EXPECT_EQ(again.calls, 1);
    // Still one hit after two calls: the first fetched the file, the second was answered from the
    // stored copy.
    EXPECT_EQ(server_.hits("/MoreApps/feed.xml"), 1);
}

// Failing to store is a matter for the log and not for the caller: the folder is absent, so the
// fetched text is delivered, one message is written and the folder is not created on the side.
TEST_F(UtilitiesTest, AnUnstorableCopyStillReachesTheCaller) {
    server_.serve("/missing-folder/feed.xml", "fresh");
    // The capture has to be in place before the frames run, as the message is written while the
    // sequence tries to store the copy.
    engine::LogCapture log;
    Found found;
    Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""),
                                                  "missing-folder/feed.xml", record(found));
    runUntilSettled();
    ASSERT_EQ(found.calls, 1);
    ASSERT_TRUE(found.request);
    EXPECT_EQ(found.request->text(), "fresh");
    EXPECT_EQ(log.count("not kept in the cache"), 1);
    EXPECT_FALSE(fs::exists(data("missing-folder")));
}

TEST_F(UtilitiesTest, OfflineGoesStraightToThePackagedCopy) {
    // Replaces the engine SetUp built, this time with a device that reports no network. The server
    // would still answer, so zero hits at the end shows that the reachability is consulted before
    // a request is made.
    makeEngine(engine::NetworkReachability::NotReachable);
    tk_test::writeFile(assets_.path() / "feed.xml", "packaged");
    server_.serve("/feed.xml", "fresh");
    Found packaged;
    Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""), "feed.xml",
                                                  record(packaged));
    // absent.xml is in neither folder, so this call ends with a null request: the callback still
    // comes, but carries nothing.
    Found nothing;
    Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""), "absent.xml",
                                                  record(nothing));
    runUntilSettled();
    ASSERT_EQ(packaged.calls, 1);
    ASSERT_TRUE(packaged.request);
    EXPECT_EQ(packaged.request->text(), "packaged");
    EXPECT_FALSE(fs::exists(data("feed.xml"))) << "a packaged copy is not cached";
    EXPECT_EQ(nothing.calls, 1);
    EXPECT_FALSE(nothing.request);
    EXPECT_EQ(server_.totalHits(), 0);
}

// Every fault of the server, for both ways a download writes a file.
TEST_F(UtilitiesTest, AfterEveryFaultThePreviousFilesStandAndTheCallerHearsOnce) {
    fs::create_directories(data("cache"));
    // The control bytes at the end make the comparison cover raw contents and not just printable
    // text.
    tk_test::writeFile(data("cache/previous.xml"), "previous copy\n\x01\x02");
    tk_test::writeFile(data("cache/other.bin"), "another cached file");
    tk_test::writeFile(assets_.path() / "packaged.xml", "packaged copy");
    // Taken after the files are in place and before the first request, so it holds exactly the two
    // cached files.
    const auto before = snapshot(data_.path());
    const auto& faults = tk_test::downloadFaults();

    // Sized up front and not grown later: the callbacks keep references to these elements, and a
    // reallocation would leave them dangling.
    std::vector<Found> fetched(faults.size());
    std::vector<int> downloaded(faults.size(), 0);
    std::vector<std::string> downloadErrors(faults.size());
    // Everything is queued before the first frame, so the faults overlap. All the downloads aim at
    // the same cache/previous.xml, which means that one leftover from any of them would show in
    // the final snapshot. The index is captured by value because the loop variable is gone when
    // the callbacks run.
    for (std::size_t i = 0; i < faults.size(); ++i) {
        // No cached copy: the internet fails, the packaged copy answers.
        Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(faults[i].path),
                                                      "packaged.xml", record(fetched[i]));
        // A refresh over the previous copy.
        Utilities::DownloadIntoPersistantStorage(engine(), server_.url(faults[i].path),
                                                 "cache/previous.xml",
                                                 [&, i](const FinishedRequest& r) {
                                                     ++downloaded[i];
                                                     downloadErrors[i] = r.error();
                                                 });
    }
    runUntilSettled();

    for (std::size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE(faults[i].name);
        EXPECT_EQ(fetched[i].calls, 1);
        ASSERT_TRUE(fetched[i].request);
        // The packaged text proves the fall-through: a truncated or wrong body from the server
        // would show here instead.
        EXPECT_EQ(fetched[i].request->text(), "packaged copy");
        EXPECT_EQ(downloaded[i], 1);
        // A failed download still calls back with a request, and the reason is in its error text;
        // the cache lookup, by contrast, signals that it found nothing with a null pointer.
        EXPECT_FALSE(downloadErrors[i].empty());
    }
    EXPECT_EQ(snapshot(data_.path()), before)
        << "the previous files are byte-identical and nothing else, partial or not, appeared";
}

TEST_F(UtilitiesTest, ADownloadReplacesThePreviousCopyWhole) {
    tk_test::writeFile(data("bundle.bin"), "old");
    server_.serve("/bundle.bin", std::string(200000, 'n'));
    int calls = 0;
    // Nothing in the test creates DownloadedAssetBundles, so a download makes the folder it needs,
    // unlike the plain saves and the storing of a fetched cache copy.
    Utilities::DownloadIntoPersistantStorage(engine(), server_.url("/bundle.bin"),
                                             "DownloadedAssetBundles/bundle.bin",
                                             [&](const FinishedRequest& r) {
                                                 ++calls;
                                                 EXPECT_FALSE(r.failed()) << r.error();
                                             });
    runUntilSettled();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tk_test::readFile(data("DownloadedAssetBundles/bundle.bin")),
              std::string(200000, 'n'));
    // A temporary file left beside the result would be a second entry in this folder.
    EXPECT_EQ(snapshot(data("DownloadedAssetBundles")).size(), 1u) << "no temporary file left";
}

TEST_F(UtilitiesTest, PathsOutsideThePersistentFolderAreRefused) {
    // An absolute path, two that climb out with "..", and names with control characters are among
    // these. "a/../../escape.txt" begins with a harmless folder, but a and the first ".." cancel
    // out, which leaves "../escape.txt"; looking at the start of the path alone would miss it. In
    // "bad\x01name" the hex escape ends at the n, since n is not a hex digit.
    const std::string refused[] = {
        "/etc/passwd", "../escape.txt", "a/../../escape.txt", "", std::string("bad\x01name"),
        "a/\n/b"};
    const auto before = snapshot(data_.path());
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        engine::LogCapture log;
        // A refused save reports twice: false to the caller and a message at error level in the
        // log.
        EXPECT_FALSE(Utilities::SaveTextInPersistantStorage(engine(), path, "x"));
        EXPECT_TRUE(log.anyAt(engine::LogLevel::Error));
        Found found;
        Utilities::GetDataFromCacheOrInternetOrAssets(engine(), server_.url(""), path,
                                                      record(found));
        int downloads = 0;
        // Refusal does not mean silence: the download's callback still runs once, just as the
        // cache lookup's does with a null request.
        Utilities::DownloadIntoPersistantStorage(engine(), server_.url("/x"), path,
                                                 [&](const FinishedRequest&) { ++downloads; });
        runUntilSettled();
        EXPECT_EQ(found.calls, 1);
        EXPECT_FALSE(found.request);
        EXPECT_EQ(downloads, 1);
    }
    // Both climbing paths would land here, beside the temporary folder, where the snapshot of the
    // folder itself could not see them.
    EXPECT_FALSE(fs::exists(data_.path().parent_path() / "escape.txt"));
    EXPECT_EQ(snapshot(data_.path()), before);
    // Checked after all the paths: each one is turned down before any request goes out, so the
    // server stays untouched.
    EXPECT_EQ(server_.totalHits(), 0);
}

TEST_F(UtilitiesTest, SavesReplaceFilesButCreateNoFolders) {
    EXPECT_TRUE(Utilities::SaveTextInPersistantStorage(engine(), "note.txt", "one"));
    // Saving to an existing name replaces the contents: the file reads "two" afterwards, not
    // "onetwo".
    EXPECT_TRUE(Utilities::SaveTextInPersistantStorage(engine(), "note.txt", "two"));
    EXPECT_EQ(tk_test::readFile(data("note.txt")), "two");
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    // A leading "./" stays inside the folder and is accepted; the file lands as raw.bin.
    EXPECT_TRUE(Utilities::SaveDataInPersistantStorage(engine(), "./raw.bin", bytes));
    // The length is given because the first byte is zero: built from a plain literal, the expected
    // string would end before its first character.
    EXPECT_EQ(tk_test::readFile(data("raw.bin")), std::string("\0\1\2\xff", 4));
    engine::LogCapture log;
    EXPECT_FALSE(Utilities::SaveTextInPersistantStorage(engine(), "no/such/folder.txt", "x"));
    // The text was saved through SaveTextInPersistantStorage, yet the message names
    // SaveDataInPersistantStorage. Changing the wording of that message breaks this count.
    EXPECT_EQ(log.count("SaveDataInPersistantStorage"), 1);
    // note.txt and raw.bin; the failed save added neither a file nor a part of one.
    EXPECT_EQ(snapshot(data_.path()).size(), 2u);
}

TEST_F(UtilitiesTest, GetAlwaysCallsBackOnce) {
    server_.serve("/ok", "fine");
    // One success and three failures that arise at different points: an error status from a server
    // that answers, an address with an unclosed bracket, and a scheme other than HTTP.
    std::vector<std::string> urls = {server_.url("/ok"), server_.url(FaultServer::kErrorStatus),
                                     "http://[::1", "gopher://127.0.0.1/"};
    std::vector<int> calls(urls.size(), 0);
    std::vector<bool> failed(urls.size(), false);
    for (std::size_t i = 0; i < urls.size(); ++i) {
        Utilities::SendGetRequest(engine(), urls[i], [&, i](const FinishedRequest& r) {
            ++calls[i];
            failed[i] = r.failed();
        });
    }
    runUntilSettled();
    EXPECT_EQ(calls, std::vector<int>(urls.size(), 1));
    // An error status counts as failed even though a response arrived. The extra parentheses keep
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ(failed, (std::vector<bool>{false, true, true, true}));
}

// The probe walks the configured sites in order and reports true at the first answer, or false
// once the list is used up. The hit counts show where it stopped.
TEST_F(UtilitiesTest, TheProbeStopsAtTheFirstSiteThatAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> sites;
        bool expected;
        std::vector<int> hits;  // per site
    };
    const std::string s1 = FaultServer::kErrorStatus;
    const Case cases[] = {
        {"site 1 fails, site 2 answers", {s1, "/site2", "/site3"}, true, {1, 1, 0}},
        {"all fail", {s1, FaultServer::kCutHalfWay, "/nothing"}, false, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case, so its counts start at zero. It lives until the end of the loop body,
        // after runUntilSettled has let the probe finish.
        FaultServer server;
        server.serve("/site2", "home");
        server.serve("/site3", "home");
        auto values = NorrikPlugin::NorrikPluginConfig::defaults();
        // The default sites must go, or the probe would contact hosts outside the loopback server
        // and the hit counts would not add up.
        values.probeSites.clear();
        for (const auto& s : c.sites) values.probeSites.push_back(server.url(s));
        NorrikPlugin::NorrikPluginConfig::overrideForTests(values);
        int calls = 0;
        // Starts as the opposite of what is expected, so a callback that does not come cannot pass
        // by accident.
        bool result = !c.expected;
        Utilities::CheckInternetConnection(engine(), [&](bool ok) {
            ++calls;
            result = ok;
        });
        runUntilSettled();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.expected);
        // The sum covers the sites that have no check of their own. In the first case it is 1 + 1
        // + 0 = 2, so /site3 was not asked once /site2 had answered; in the second it is 3, so no
        // failing site was tried twice.
        int total = 0;
        for (std::size_t k = 0; k < 3; ++k) total += c.hits[k];
        EXPECT_EQ(server.totalHits(), total);
        EXPECT_EQ(server.hits(c.sites[0]), c.hits[0]);
    }
}

TEST_F(UtilitiesTest, OpenUrlGoesThroughThePlatformsOpener) {
    Utilities::OpenURL(engine(), "https://127.0.0.1/store?id=1");
    engine::LogCapture log;
    // An address the helper turns down must not reach the opener: of the three calls, the recorded
    // list below holds just the first. A line break at the end is enough for refusal.
    EXPECT_FALSE(Utilities::OpenURL(engine(), ""));
    EXPECT_FALSE(Utilities::OpenURL(engine(), "https://127.0.0.1/\n"));
    EXPECT_EQ(urls_.opened(), std::vector<std::string>{"https://127.0.0.1/store?id=1"});
}

// Checks the source text and not the behaviour: it scans the framework folder for uses of the
// platform's opener. The search is case-sensitive, so calls to Utilities::OpenURL do not match
// "openUrl(", while a mention in a comment does. A second file touching the opener makes the list
// longer and fails the test.
TEST(UtilitiesSource, OnlyOneFunctionOpensUrlsOutsideTheApp) {
    // The parental gate goes in front of Utilities::OpenURL: nothing else may reach the opener.
    const fs::path framework = fs::path(TK_SOURCE_DIR) / "framework";
    std::vector<std::string> users;
    for (const auto& entry : fs::recursive_directory_iterator(framework)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = tk_test::readFile(entry.path());
        if (text.find("urls->") != std::string::npos || text.find("openUrl(") != std::string::npos)
            users.push_back(fs::relative(entry.path(), framework).string());
    }
    EXPECT_EQ(users, std::vector<std::string>{"utilities.cpp"});
}

}  // namespace
