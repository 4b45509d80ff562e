/*
 * Checks how the plugin's settings are layered: built-in defaults first, then the fields of a JSON
 * file, then environment variables, with the later layer normally winning. Tests prepare a
 * temporary folder or set variables, call load() on that folder, and read the outcome back through
 * the static accessors or values(). The loaded settings belong to the whole process, so a changed
 * file or variable has no effect until load() runs again, and the fixture puts the defaults back
 * after each test. Log captures check that errors are reported and that the key's text stays out
 * of the log.
 */
#include "framework/norrik_plugin_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log.h"
#include "framework_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using NorrikPlugin::Configuration;
using NorrikPlugin::NorrikPluginConfig;
using tk_test::ScopedEnv;
using tk_test::TempDir;
using tk_test::writeFile;

namespace {

// A variable left set in the developer's shell would win over both the file and the defaults, so
// the fixture clears these before each test body runs.
const char* const kEnvNames[] = {"NORRIK_CONFIG_FILE", "NORRIK_ANALYTICS_KEY",
                                 "NORRIK_SERVER_URL",  "NORRIK_CONTENT_HOST",
                                 "NORRIK_VIDEO_HOST",  "NORRIK_WEB_SITE",
                                 "NORRIK_PROBE_SITES", "NORRIK_ANALYTICS_COLLECTOR"};

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and no settings file in it.
class ConfigTest : public ::testing::Test {
  protected:
    // Clearing in the constructor puts these guards outside the ones a test creates for itself:
    // the test's own guards are destroyed first, and the fixture's last.
    ConfigTest() {
        for (const char* name : kEnvNames)
            cleared_.emplace_back(std::make_unique<ScopedEnv>(name, std::nullopt));
    }
    // The settings are static and outlive the fixture. Without this, the values from a test's last
    // load would still be in force for whatever test runs next in the same process.
    void TearDown() override {
        NorrikPluginConfig::overrideForTests(NorrikPluginConfig::defaults());
    }

    // The file name load() looks for in the folder it is given. NORRIK_CONFIG_FILE can point it at
    // another file instead.
    std::filesystem::path configFile() const { return dir_.path() / "norrik-config.json"; }

    TempDir dir_;
    // Holding the guards in the fixture keeps the variables cleared through the test body and
    // TearDown.
    std::vector<std::unique_ptr<ScopedEnv>> cleared_;
};

// The key must be readable through the accessors while the log only says that one is set.
TEST_F(ConfigTest, DefaultsCarryTheFixedPathsAndNamesAndTheKeyIsNotLogged) {
    LogCapture log;
    // The capture above has to exist before this call, because the checks at the end look at what
    // load() itself logs.
    NorrikPluginConfig::load(dir_.path());  // no file there
    EXPECT_TRUE(NorrikPluginConfig::loaded());
    EXPECT_EQ(NorrikPluginConfig::ANALYTICS_ANDROID(), "QT4WB8ZLRP2HDK6NVY3C");
    EXPECT_EQ(NorrikPluginConfig::ANALYTICS_IOS(), NorrikPluginConfig::ANALYTICS_ANDROID());
    EXPECT_EQ(NorrikPluginConfig::XML_URL(),
              "https://content.norrik.example/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml");
    EXPECT_EQ(NorrikPluginConfig::VERSION_URL(),
              "https://content.norrik.example/versionInfo/Tiddlekin_Plimtrot_Android.txt");
    EXPECT_EQ(NorrikPluginConfig::PRIVACY_POLICY_URL(),
              "https://www.norrik.example/privacypolicy.php");
    EXPECT_EQ(NorrikPluginConfig::TERMS_OF_SERVICE_URL(),
              "https://www.norrik.example/terms_of_service.php");
    EXPECT_EQ(NorrikPluginConfig::VIDEO_XML_URL().rfind("https://", 0), 0u);
    EXPECT_NE(NorrikPluginConfig::VIDEO_XML_URL().find(
                  "/VideoMoreapps/xmlForVideos/plimtrot_Android.xml"),
              std::string::npos);
    EXPECT_EQ(NorrikPluginConfig::SERVER_URL().rfind("https://", 0), 0u);
    EXPECT_EQ(NorrikPluginConfig::REFERRER_NAME, "Tiddlekin_Train");
    EXPECT_EQ(NorrikPluginConfig::LOCALIZATION_FILE, "");
    EXPECT_EQ(NorrikPlugin::Constants::PPU, 100.0f);

    // Configuration is a second way to reach the same settings, so its keys and server address
    // must agree with NorrikPluginConfig.
    EXPECT_EQ(Configuration::ANALYTICS_ANDROID_KEY(), "QT4WB8ZLRP2HDK6NVY3C");
    EXPECT_EQ(Configuration::ANALYTICS_OTHER_KEY(), "QT4WB8ZLRP2HDK6NVY3C");
    EXPECT_EQ(Configuration::DEV_SERVER_URL(), NorrikPluginConfig::SERVER_URL());

    EXPECT_TRUE(log.contains("analytics key: set"));
    EXPECT_FALSE(log.contains("QT4WB8ZLRP2HDK6NVY3C"));
    // A missing file is a normal start on the defaults, not an error. A file that exists but
    // cannot be used is reported, as the bad-file test shows.
    EXPECT_FALSE(log.anyAt(LogLevel::Error));
}

// Loads twice: first the file over the defaults, then the same file with variables on top. A
// setting without a variable, such as serverUrl, must keep the file's value in the second load.
TEST_F(ConfigTest, FileOverridesDefaultsAndEnvironmentOverridesTheFile) {
    // Only contentHost ends in a slash, and "unknown" is a key the expectations never mention: it
    // must not stop the other fields from being taken.
    writeFile(configFile(), R"({
        "analyticsKey": "FILEKEY0000000000000",
        "serverUrl": "https://server.file.example",
        "contentHost": "https://cdn.file.example/",
        "videoHost": "https://video.file.example",
        "webSite": "https://site.file.example",
        "unknown": 3
    })");
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::ANALYTICS_ANDROID(), "FILEKEY0000000000000");
    EXPECT_EQ(NorrikPluginConfig::SERVER_URL(), "https://server.file.example");
    EXPECT_EQ(NorrikPluginConfig::XML_URL(),
              "https://cdn.file.example/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml");
    EXPECT_EQ(NorrikPluginConfig::VIDEO_XML_URL(),
              "https://video.file.example/VideoMoreapps/xmlForVideos/plimtrot_Android.xml");
    EXPECT_EQ(NorrikPluginConfig::PRIVACY_POLICY_URL(),
              "https://site.file.example/privacypolicy.php");

    // These guards last to the end of the test, but the settings change only with the next load().
    ScopedEnv key("NORRIK_ANALYTICS_KEY", "ENVKEY00000000000000");
    ScopedEnv content("NORRIK_CONTENT_HOST", "http://127.0.0.1:8080");
    ScopedEnv site("NORRIK_WEB_SITE", "");  // empty address: ignored
    LogCapture log;
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::ANALYTICS_IOS(), "ENVKEY00000000000000");
    EXPECT_EQ(NorrikPluginConfig::VERSION_URL(),
              "http://127.0.0.1:8080/versionInfo/Tiddlekin_Plimtrot_Android.txt");
    EXPECT_EQ(NorrikPluginConfig::SERVER_URL(), "https://server.file.example");
    // The empty variable falls back to the file's site, not to the built-in one.
    EXPECT_EQ(NorrikPluginConfig::TERMS_OF_SERVICE_URL(),
              "https://site.file.example/terms_of_service.php");
    // Searching for the first letters of each key also catches a key that is logged in shortened
    // form. Both keys are present in this load, one in the file and one in the environment.
    EXPECT_FALSE(log.contains("ENVKEY"));
    EXPECT_FALSE(log.contains("FILEKEY"));
}

// Here the variable names a whole file path, not a folder, and the file has a name load() would
// not look for by itself.
TEST_F(ConfigTest, ConfigFileFromTheEnvironmentAndAnEmptyKey) {
    const auto elsewhere = dir_.path() / "deploy.json";
    writeFile(elsewhere, R"({"analyticsKey": "", "serverUrl": "https://server.deploy.example"})");
    // The usual file is present as well, with a different server, so the test can tell which of
    // the two was read.
    writeFile(configFile(), R"({"serverUrl": "https://ignored.example"})");
    ScopedEnv file("NORRIK_CONFIG_FILE", elsewhere.string());
    LogCapture log;
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::SERVER_URL(), "https://server.deploy.example");
    // An empty key in a file is a choice and replaces the built-in key. An empty web site
    // variable, by contrast, is ignored.
    EXPECT_EQ(NorrikPluginConfig::ANALYTICS_ANDROID(), "") << "an empty key switches analytics off";
    EXPECT_TRUE(log.contains("analytics key: not set"));
}

// Separates two kinds of damage. One bad field in a readable file costs only that field, while a
// file that cannot be read as an object also switches analytics off, since it may have held an
// opt-out.
TEST_F(ConfigTest, BadFieldsAreIgnoredAloneAndNoBadFileTurnsAnalyticsOn) {
    // The brackets are balanced, so depth is the only unusual thing: 100 nested arrays. The case
    // expects an empty key, which means the whole file is refused, not just serverUrl for having
    // the wrong type.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const std::string fileKey = "FILEKEY0000000000000";
    // Expected wherever a readable file does not mention the key at all.
    const std::string builtIn = NorrikPluginConfig::defaults().analyticsKey;
    const std::string defaultServer = NorrikPluginConfig::defaults().serverUrl;
    // serverUrl and analyticsKey are the values expected after loading with no key in the
    // environment.
    struct Case {
        std::string content;  // empty: the settings file is a folder
        std::string serverUrl;
        std::string analyticsKey;
    };
    // Each row has one thing wrong, which is why one error line is expected per load. A key of the
    // wrong type counts as an opt-out: for 42 or null the result is "", not the built-in key,
    // while the server next to it is still taken.
    const Case cases[] = {
        // A parent's opt-out next to a field of the wrong type: the opt-out holds.
        {R"({"analyticsKey": "", "serverUrl": 5})", defaultServer, ""},
        {R"({"serverUrl": "https://fine.example", "analyticsKey": 42})", "https://fine.example",
         ""},
        {R"({"analyticsKey": "FILEKEY0000000000000", "webSite": []})", defaultServer, fileKey},
        {R"({"analyticsKey": null, "serverUrl": "https://fine.example"})", "https://fine.example",
         ""},
        // Files that cannot be read at all may have held an opt-out: analytics off.
        {R"({"serverUrl": "https://half)", defaultServer, ""},
        {R"(["not", "an", "object"])", defaultServer, ""},
        {"{\"serverUrl\": " + deep + "}", defaultServer, ""},
        {"", defaultServer, ""},
        // Network settings of the wrong shape are ignored alone too.
        {R"({"serverUrl": "https://fine.example", "probeSites": ["http://a", "http://b"]})",
         "https://fine.example", builtIn},
        {R"({"serverUrl": "https://fine.example", "network": {"timeoutSeconds": -1}})",
         "https://fine.example", builtIn},
        {R"({"serverUrl": "https://fine.example", "network": {"maxRedirects": "5"}})",
         "https://fine.example", builtIn},
        {R"({"serverUrl": "https://fine.example", "network": []})", "https://fine.example",
         builtIn},
        {R"({"serverUrl": "https://fine.example", "siblingApps": ["a", "b", "c"]})",
         "https://fine.example", builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.empty() ? "a folder" : c.content);
        // The previous row may have left a file or a folder under this name, and either would get
        // in the way of creating the other kind.
        std::filesystem::remove_all(configFile());
        if (c.content.empty()) {
            // A folder exists under the right name but has no text to read, so it stands for an
            // unreadable file. That differs from a missing one, which is no error.
            std::filesystem::create_directories(configFile());
        } else {
            writeFile(configFile(), c.content);
        }
        // Each row runs without and with a key in the environment, to show that the variable
        // cannot undo an opt-out.
        for (const bool environmentKey : {false, true}) {
            // The optional lets the guard be created only in the second round and still be
            // released at the end of that round.
            std::optional<ScopedEnv> key;
            if (environmentKey) key.emplace("NORRIK_ANALYTICS_KEY", "ENVKEY00000000000000");
            LogCapture log;
            NorrikPluginConfig::load(dir_.path());
            // An exact count also catches a load that reports the same fault twice.
            EXPECT_EQ(log.count("NorrikPluginConfig"), 2) << "one error line and the key's";
            EXPECT_TRUE(log.anyAt(LogLevel::Error));
            EXPECT_EQ(NorrikPluginConfig::SERVER_URL(), c.serverUrl);
            // The environment key wins only over a key that is not empty. The row with webSite []
            // gives FILEKEY0000000000000 without the variable and ENVKEY00000000000000 with it;
            // the row with "analyticsKey": "" gives "" both times.
            const std::string expected = c.analyticsKey.empty() || !environmentKey
                                             ? c.analyticsKey
                                             : std::string("ENVKEY00000000000000");
            EXPECT_EQ(NorrikPluginConfig::ANALYTICS_ANDROID(), expected)
                << (environmentKey ? "with" : "without") << " a key in the environment";
        }
    }
}

// Nested network settings are merged field by field, and the probe sites can come from the file or
// from a variable.
TEST_F(ConfigTest, NetworkLimitsAndProbeSitesAreSettings) {
    const auto defaults = NorrikPluginConfig::defaults();
    EXPECT_EQ(defaults.probeSites.size(), 3u);
    EXPECT_GT(defaults.network.connectTimeoutSeconds, 0.0);
    EXPECT_GT(defaults.network.maxResponseBytes, 0u);
    // Names four network fields but not timeoutSeconds, which must therefore still equal the
    // default saved above. Three sites are given because a list of two is refused.
    writeFile(configFile(), R"({"probeSites": ["http://127.0.0.1:1/a", "http://127.0.0.1:1/b",
                                                "http://127.0.0.1:1/c"],
                                 "network": {"connectTimeoutSeconds": 2.5, "maxRedirects": 2,
                                             "maxResponseBytes": 1000, "caBundle": "/ca.pem"}})");
    NorrikPluginConfig::load(dir_.path());
    const auto& v = NorrikPluginConfig::values();
    EXPECT_EQ(v.probeSites[2], "http://127.0.0.1:1/c");
    EXPECT_EQ(v.network.connectTimeoutSeconds, 2.5);
    EXPECT_EQ(v.network.maxRedirects, 2);
    EXPECT_EQ(v.network.maxResponseBytes, 1000u);
    EXPECT_EQ(v.network.caBundle, "/ca.pem");
    EXPECT_EQ(v.network.timeoutSeconds, defaults.network.timeoutSeconds) << "unnamed keys stay";

    // In a variable the list is one text with commas between the sites. It replaces the file's
    // list, which is still in the folder.
    ScopedEnv sites("NORRIK_PROBE_SITES",
                    "http://127.0.0.1:2/x,http://127.0.0.1:2/y,http://127.0.0.1:2/z");
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::values().probeSites[0], "http://127.0.0.1:2/x");
}

// Four apps are given, as many as the defaults hold. The bad-field test shows a list of three
// being refused.
TEST_F(ConfigTest, TheStoreAddressAndTheSiblingAppsAreSettings) {
    const auto defaults = NorrikPluginConfig::defaults();
    EXPECT_EQ(defaults.siblingApps.size(), 4u);
    EXPECT_FALSE(defaults.storeAppDetails.empty());
    writeFile(configFile(), R"({"storeAppDetails": "https://127.0.0.1/details?id=",
                                 "siblingApps": ["a.one", "a.two", "a.three", "a.four"]})");
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::values().storeAppDetails, "https://127.0.0.1/details?id=");
    EXPECT_EQ(NorrikPluginConfig::values().siblingApps[3], "a.four");
    // The file still holds its own address, so this load shows the variable winning over it.
    ScopedEnv store("NORRIK_STORE_APP_DETAILS", "https://127.0.0.1:3/d?id=");
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::values().storeAppDetails, "https://127.0.0.1:3/d?id=");
}

TEST_F(ConfigTest, TheStoreHostsAndTheBucketLabelAreSettings) {
    const auto defaults = NorrikPluginConfig::defaults();
    EXPECT_EQ(defaults.bucketLabel, "content") << "the default content host's first label";
    EXPECT_EQ(defaults.storeHosts.size(), 3u);
    // Two hosts replace the default three as a whole. Unlike the probe sites and sibling apps,
    // this list may change its length.
    writeFile(configFile(), R"({"storeHosts": ["store.one.test", "store.two.test"],
                                 "bucketLabel": "promo"})");
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::values().storeHosts,
              (std::vector<std::string>{"store.one.test", "store.two.test"}));
    EXPECT_EQ(NorrikPluginConfig::values().bucketLabel, "promo");
    {
        // The doubled comma leaves an empty piece, which is dropped, so two hosts remain. The
        // guards sit in their own block because a host variable still set would hide the result of
        // the bad files below.
        ScopedEnv hosts("NORRIK_STORE_HOSTS", "a.test,,b.test");
        ScopedEnv label("NORRIK_BUCKET_LABEL", "bucket7");
        NorrikPluginConfig::load(dir_.path());
        EXPECT_EQ(NorrikPluginConfig::values().storeHosts,
                  (std::vector<std::string>{"a.test", "b.test"}));
        EXPECT_EQ(NorrikPluginConfig::values().bucketLabel, "bucket7");
    }
    // A list with a non-text, or an empty list, is ignored with one error line.
    for (const char* bad : {R"({"storeHosts": ["a.test", 3]})", R"({"storeHosts": []})"}) {
        SCOPED_TRACE(bad);
        writeFile(configFile(), bad);
        LogCapture log;
        NorrikPluginConfig::load(dir_.path());
        EXPECT_TRUE(log.anyAt(LogLevel::Error));
        // One wrong entry discards the whole list: "a.test" is not kept. The result is the
        // defaults, not the hosts of an earlier load, because each load starts afresh.
        EXPECT_EQ(NorrikPluginConfig::values().storeHosts, defaults.storeHosts);
    }
}

// The override takes a complete set of values, so the test copies the defaults and changes two
// fields. Accessors that build addresses must use the new host at once, without a load.
TEST_F(ConfigTest, OverrideForTestsReplacesEverythingUntilTheNextLoad) {
    auto values = NorrikPluginConfig::defaults();
    values.contentHost = "http://127.0.0.1:9";
    values.analyticsKey.clear();
    NorrikPluginConfig::overrideForTests(values);
    EXPECT_EQ(NorrikPluginConfig::XML_URL(),
              "http://127.0.0.1:9/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml");
    EXPECT_EQ(NorrikPluginConfig::ANALYTICS_ANDROID(), "");
    // There is no file in the folder, so this load must bring back the built-in host and keep
    // nothing of the override.
    NorrikPluginConfig::load(dir_.path());
    EXPECT_EQ(NorrikPluginConfig::XML_URL(),
              "https://content.norrik.example/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml");
}

// The analytics client's settings: nothing is sent by default, and a collector address must be
// https (plain http only to this machine).
TEST_F(ConfigTest, AnalyticsQueueAndUploadSettings) {
    NorrikPluginConfig::load(dir_.path());
    EXPECT_TRUE(NorrikPluginConfig::values().analytics.collectorUrl.empty());
    EXPECT_EQ(NorrikPluginConfig::values().analytics.batchEvents, 30u);
    EXPECT_EQ(NorrikPluginConfig::values().analytics.maxQueuedEvents, 10000u);

    // Leaves out retryBaseSeconds, so that one field shows the defaults being kept inside the
    // object.
    writeFile(configFile(), R"({"analytics": {"collectorUrl": "https://collect.example/batch",
                                              "batchEvents": 50, "batchSeconds": 10,
                                              "maxQueuedEvents": 500, "retryCapSeconds": 60}})");
    NorrikPluginConfig::load(dir_.path());
    const auto& a = NorrikPluginConfig::values().analytics;
    EXPECT_EQ(a.collectorUrl, "https://collect.example/batch");
    EXPECT_EQ(a.batchEvents, 50u);
    EXPECT_EQ(a.batchSeconds, 10.0);
    EXPECT_EQ(a.maxQueuedEvents, 500u);
    EXPECT_EQ(a.retryCapSeconds, 60.0);
    EXPECT_EQ(a.retryBaseSeconds, 2.0) << "keys not given keep their defaults";

    struct Bad {
        const char* label;
        const char* analytics;
    };
    // Each row spoils the "analytics" object in one way. The object is then ignored and its
    // defaults stay: no collector and batches of 30.
    const Bad bad[] = {
        {"plain http elsewhere", R"({"collectorUrl": "http://collect.example/batch"})"},
        {"not an address", R"({"collectorUrl": "collect.example"})"},
        {"zero batch", R"({"batchEvents": 0})"},
        {"negative bound", R"({"maxQueuedEvents": -5})"},
        {"text for a number", R"({"batchSeconds": "30"})"},
        {"not an object", R"([1, 2])"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.label);
        // Wraps the fragment into a full file, for example {"analytics": {"batchEvents": 0}}.
        writeFile(configFile(), std::string(R"({"analytics": )") + b.analytics + "}");
        LogCapture log;
        NorrikPluginConfig::load(dir_.path());
        EXPECT_TRUE(NorrikPluginConfig::values().analytics.collectorUrl.empty());
        EXPECT_EQ(NorrikPluginConfig::values().analytics.batchEvents, 30u);
        EXPECT_EQ(log.count("ignoring \"analytics\""), 1);
        // The file itself was readable and said nothing about the key, so the built-in key
        // remains. Only an unreadable file or an opt-out empties it.
        EXPECT_FALSE(NorrikPluginConfig::ANALYTICS_ANDROID().empty()) << "the key stays";
    }

    // Removes the last bad file, so the loads below see only the defaults and the variable.
    std::filesystem::remove(configFile());
    // Both spellings of this machine are allowed over plain http, with or without a port.
    for (const char* local : {"http://127.0.0.1:8765/batch", "http://localhost/batch"}) {
        ScopedEnv env("NORRIK_ANALYTICS_COLLECTOR", local);
        NorrikPluginConfig::load(dir_.path());
        EXPECT_EQ(NorrikPluginConfig::values().analytics.collectorUrl, local);
    }
    ScopedEnv env("NORRIK_ANALYTICS_COLLECTOR", "http://127.0.0.1.example/batch");
    LogCapture log;
    NorrikPluginConfig::load(dir_.path());
    EXPECT_TRUE(NorrikPluginConfig::values().analytics.collectorUrl.empty());
    EXPECT_EQ(log.count("NORRIK_ANALYTICS_COLLECTOR"), 1);
}

}  // namespace
