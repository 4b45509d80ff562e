#pragma once
// The web-request and URL-opener back-ends of a run, and the trace lines they write:
//   {"ev": "request", "method": "GET", "url": ..., "status": 200, "bytes": N, "outcome": "ok"}
//   (an error's text as "outcome"; "cancelled" for a request given up), written when the
//   request ends;
//   {"ev": "open_url", "url": ...}, written when the game opens a URL outside the app.
// Requests go over libcurl with the framework's network limits; with --offline no http or
// https request leaves the machine (file URLs are still read). libcurl is a module that loads
// once the runner calls start() (after the first frame) or at the first request.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/url_opener.h"
#include "engine/platform/web_requests.h"
#include "framework/norrik_plugin_config.h"
#include "platform/curl_loader/lazy_web_requests.h"

class RunRecord;

// The libcurl limits of the framework's settings.
platform_curl::CurlLimits curlLimitsFrom(const NorrikPlugin::NorrikPluginConfig::Values& values,
                                         bool offline);

// Passes requests to `inner` and traces each one's outcome.
class TracedWebRequests final : public engine::WebRequests {
  public:
    TracedWebRequests(engine::WebRequests& inner, RunRecord& record)
        : inner_(inner), record_(record) {}

    engine::WebRequestId send(engine::WebRequest request, Completion done,
                              ProgressHandler progress) override;
    void cancel(engine::WebRequestId id) override;
    std::size_t pending() const override { return inner_.pending(); }
    void poll() override { inner_.poll(); }

  private:
    struct Sent {
        std::string method;
        std::string url;
    };
    engine::WebRequests& inner_;
    RunRecord& record_;
    std::unordered_map<engine::WebRequestId, Sent> sent_;
};

// Traces every URL opened; passes it to the system's opener when there is one (a window),
// and takes it itself headless.
class TracedUrlOpener final : public engine::UrlOpener {
  public:
    TracedUrlOpener(engine::UrlOpener* system, RunRecord& record)
        : system_(system), record_(record) {}
    bool openUrl(std::string_view url) override;

  private:
    engine::UrlOpener* system_;
    RunRecord& record_;
};

// Everything a run's engine needs for the network, built from the framework's settings
// (loaded by the caller before).
class RunNetwork {
  public:
    RunNetwork(bool offline, RunRecord& record, engine::UrlOpener* systemOpener,
               platform_curl::ImageDecoder decoder);
    engine::WebRequests* web() { return &traced_; }
    engine::UrlOpener* urls() { return &urls_; }
    // Loads libcurl's module in the background.
    void start() { curl_.start(); }

  private:
    platform_curl::LazyWebRequests curl_;
    TracedWebRequests traced_;
    TracedUrlOpener urls_;
};
