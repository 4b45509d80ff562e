#pragma once
// The cross-promotion against a real HTTP server on 127.0.0.1: our own feed, version file,
// pictures and video, served by the loopback fault server; an engine per launch on one data
// folder, with the real web back-end (libcurl, SDL picture decoding) and FFmpeg video, a device
// that reports a network, the shipped parental gate, and a URL opener that only remembers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/fixed_device_facts.h"
#include "engine/platform/null_url_opener.h"
#include "engine/platform/platform.h"
#include "framework/analytics/analytics_client.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "platform/curl/curl_web_requests.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "tests/support/fault_server.h"
#include "tests/support/recording_bridge.h"
#include "tests/support/temp_dir.h"

namespace tk_test {

inline constexpr const char* kVersionPath = "/versionInfo/Tiddlekin_Plimtrot_Android.txt";
inline constexpr const char* kFeedPath = "/xmlForThumbs/Tiddlekin_Plimtrot_Android.xml";
inline constexpr const char* kVideoFeedPath = "/VideoMoreapps/xmlForVideos/plimtrot_Android.xml";

// A PNG of `size` x `size` pixels in one colour.
std::string promoPng(int size, std::uint32_t rgb);
// A short MPEG-4 video of a few frames.
std::string promoVideo();

// Every file under `dir` with its bytes, by path relative to it.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir);
// The same with each file's bytes as their size and a hash, for readable failures.
std::map<std::string, std::string> digest(const std::map<std::string, std::string>& files);
// Files whose name begins with "." (a temporary file left behind).
std::vector<std::string> temporaryFiles(const std::filesystem::path& dir);

struct Reported {
    std::string name;
    std::map<std::string, std::string> params;
};

class PromoTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Serves a feed with `corner` "Img" elements and `bottom` bottom icons (pictures too).
    std::string feed(int corner, int bottom) const;
    void serveStandard(const std::string& version = "1.0");

    // A new engine (a new launch) on the same data folder; its PluginManager starts the feed.
    // Offline: the device reports no network and no http request leaves the machine.
    // With `webView`, a native side that is there (calls recorded) shows promotion pages.
    void launch(bool online = true, bool webView = false);
    engine::Engine& engine() { return *engine_; }
    NorrikPlugin::PluginManager& plugin() { return *plugin_; }
    NorrikPlugin::MoreApps::MoreAppsThumb& thumb() { return *plugin_->moreAppsThumb(); }

    // Steps frames (letting real time pass for the network) until `done` or a generous bound.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 15.0);
    void runFrames(int frames);

    // The canvas of the "Promo" scene.
    engine::Canvas* canvas();
    engine::GameObject* named(const std::string& name) const;
    // Answers the parental gate on screen: right or wrong, then waits for its verdict.
    bool answerGate(bool right);

    std::filesystem::path data() const { return dir_.path() / "data"; }
    std::filesystem::path cache() const { return data() / "MoreApps"; }

    FaultServer server_;
    TempDir dir_{"tk-promo"};
    std::unique_ptr<platform_curl::CurlWebRequests> web_;
    std::unique_ptr<engine::FixedDeviceFacts> device_;
    engine::NullUrlOpener urls_;
    RecordingBridge bridge_;
    engine::video::FfmpegVideoBackend video_;
    std::unique_ptr<engine::Engine> engine_;
    NorrikPlugin::PluginManager* plugin_ = nullptr;
    std::vector<Reported> events_;
    std::map<std::string, std::string> pictures_;  // served by serveStandard, by file name

    // Names of the native calls made, in order.
    std::vector<std::string> nativeCalls() const;
    // How often the parental gate was passed.
    int gatesPassed() const;
};

}  // namespace tk_test
