#pragma once
// The framework's settings. Fixed names and paths are compiled in; the deployment addresses and
// the analytics app key are read at start-up: compiled-in defaults, overridden by a JSON settings
// file, overridden in turn by environment variables.
//
//   file: $NORRIK_CONFIG_FILE, else <persistent data folder>/norrik-config.json
//         {"analyticsKey": "...", "serverUrl": "https://...", "contentHost": "https://...",
//          "videoHost": "https://...", "webSite": "https://...", "bucketLabel": "...",
//          "storeAppDetails": "https://.../store/apps/details?id=",
//          "siblingApps": ["com...", "com...", "com...", "com..."],
//          "probeSites": ["http://...", "http://...", "http://..."],
//          "storeHosts": ["store.example", ...],
//          "network": {"connectTimeoutSeconds": 15, "lowSpeedBytesPerSecond": 32,
//                      "lowSpeedSeconds": 30, "timeoutSeconds": 300,
//                      "maxResponseBytes": 67108864, "maxRedirects": 5,
//                      "maxPictureWidth": 4096, "maxPictureHeight": 4096,
//                      "caBundle": "/path/to/ca.pem"},
//          "analytics": {"collectorUrl": "https://...", "batchEvents": 30, "batchSeconds": 30,
//                        "maxQueuedEvents": 10000, "maxQueueBytes": 4194304,
//                        "retryBaseSeconds": 2, "retryCapSeconds": 600,
//                        "uploadTimeoutSeconds": 30}}   (every key optional)
//   environment: NORRIK_ANALYTICS_KEY, NORRIK_SERVER_URL, NORRIK_CONTENT_HOST,
//                NORRIK_VIDEO_HOST, NORRIK_WEB_SITE, NORRIK_STORE_APP_DETAILS,
//                NORRIK_BUCKET_LABEL, NORRIK_ANALYTICS_COLLECTOR, NORRIK_PROBE_SITES and
//                NORRIK_STORE_HOSTS (comma-separated)
//
// An empty address is ignored (the previous layer's value stays); an empty analytics key is
// taken as given and leaves the analytics client idle. Each field of the file is checked alone:
// one of the wrong type is ignored with an error line. Analytics stay off, whatever the
// environment says, when the file's key is empty or not a text, or the file is there but cannot
// be read: a parent's opt-out is never lost. Read on the main thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace NorrikPlugin {

class NorrikPluginConfig {
  public:
    struct Values {
        std::string analyticsKey;
        std::string serverUrl;    // the studio's web server
        std::string contentHost;  // object storage serving the cross-promotion feed and images
        std::string videoHost;    // regional endpoint of the same storage, for the video feed
        std::string webSite;      // the studio's web site
        // The Android store's app-details address; a store link is this, a package
        // identifier and a referrer suffix.
        std::string storeAppDetails;
        // Store package identifiers of the studio's four sibling apps (the promotion slots).
        std::vector<std::string> siblingApps = {"com.tiddlekin.tractor", "com.tiddlekin.boats",
                                                "com.tiddlekin.rockets", "com.tiddlekin.bus"};
        // The content host's first label: removed (with its ".") from caught store links.
        std::string bucketLabel;
        // Hosts of the app stores: a link whose host is one of them, or below one, leaves the
        // cross-promotion page for the store (behind the parental gate).
        std::vector<std::string> storeHosts = {"play.google.com", "apps.apple.com", "amazon.com"};
        // The connectivity probe's three sites, tried in order.
        std::vector<std::string> probeSites = {"http://www.google.com", "http://www.bing.com",
                                               "http://duckduckgo.com"};
        // Limits of every web request the platform makes for the game.
        struct Network {
            double connectTimeoutSeconds = 15.0;
            long lowSpeedBytesPerSecond = 32;  // slower than this for lowSpeedSeconds: given up
            double lowSpeedSeconds = 30.0;
            double timeoutSeconds = 300.0;  // a whole transfer
            std::uint64_t maxResponseBytes = 64ull * 1024 * 1024;
            long maxRedirects = 5;
            int maxPictureWidth = 4096;  // decoded pictures (thumbnails)
            int maxPictureHeight = 4096;
            std::string caBundle;  // CA certificates file; empty: the system's store
        } network;
        // The analytics client's queue and uploads (docs/analytics.md).
        struct Analytics {
            // Where batches go: an https URL (plain http only to this machine, for local use);
            // empty: nothing is ever sent.
            std::string collectorUrl;
            std::size_t batchEvents = 30;  // a batch once this many wait (and at most this many)
            double batchSeconds = 30.0;    // ... or once the oldest waited this long
            std::size_t maxQueuedEvents = 10000;  // beyond either bound the oldest are dropped
            std::uint64_t maxQueueBytes = 4ull * 1024 * 1024;
            double retryBaseSeconds = 2.0;  // back-off after a failed upload, doubling
            double retryCapSeconds = 600.0;
            double uploadTimeoutSeconds = 30.0;
        } analytics;
    };

    static constexpr std::string_view REFERRER_NAME = "Tiddlekin_Train";
    static constexpr std::string_view LOCALIZATION_FILE = "";  // empty: no localisation table

    // Reads the settings file and the environment; safe to call again (it starts over).
    static void load(const std::filesystem::path& dataDir);
    static bool loaded();
    // Replaces every value as given (no file, no environment) until the next load().
    static void overrideForTests(Values values);
    static Values defaults();
    // An analytics collector address the client may send to: https, or plain http to this
    // machine (127.0.0.1, [::1], localhost).
    static bool collectorUrlAllowed(std::string_view url);
    // The values in force; loaded on first use when load() was not called (then without a data
    // folder: $NORRIK_CONFIG_FILE and the environment only). The PluginManager loads them from
    // its engine's data folder when it is created.
    static const Values& values();

    static std::string ANALYTICS_ANDROID();
    static std::string ANALYTICS_IOS();
    static std::string SERVER_URL();
    static std::string XML_URL();
    static std::string VERSION_URL();
    static std::string PRIVACY_POLICY_URL();
    static std::string TERMS_OF_SERVICE_URL();
    static std::string VIDEO_XML_URL();
};

// The older settings class: reads the same settings. Nothing in the game reads it.
class Configuration {
  public:
    static std::string ANALYTICS_ANDROID_KEY();
    static std::string ANALYTICS_OTHER_KEY();
    static std::string DEV_SERVER_URL();
};

class Constants {
  public:
    static constexpr float PPU = 100.0f;  // pixels per world unit of sprites made from images
};

}  // namespace NorrikPlugin
