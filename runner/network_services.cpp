/*
 * Passes web requests and opened URLs on to the back-ends and reports them to the run's record. A
 * sent request stays in a map under its id until it completes or is cancelled; whichever comes
 * first reports it and removes the entry, so the other finds nothing to report. RunNetwork ties
 * both to one libcurl back-end.
 */
#include "runner/network_services.h"

#include <utility>

#include "runner/run_record.h"

platform_curl::CurlLimits curlLimitsFrom(const NorrikPlugin::NorrikPluginConfig::Values& values,
                                         bool offline) {
    platform_curl::CurlLimits limits;
    const auto& n = values.network;
    limits.connectTimeoutSeconds = n.connectTimeoutSeconds;
    limits.lowSpeedBytesPerSecond = n.lowSpeedBytesPerSecond;
    limits.lowSpeedSeconds = n.lowSpeedSeconds;
    limits.timeoutSeconds = n.timeoutSeconds;
    limits.maxResponseBytes = n.maxResponseBytes;
    limits.maxRedirects = n.maxRedirects;
    limits.caBundle = n.caBundle;
    limits.networkAllowed = !offline;
    return limits;
}

engine::WebRequestId TracedWebRequests::send(engine::WebRequest request, Completion done,
                                             ProgressHandler progress) {
    // Copied here because the request is moved away below; any method but Post is recorded as GET.
    Sent sent{request.method == engine::WebRequest::Method::Post ? "POST" : "GET", request.url};
    // The completion is built before the id is known, so it reads the id through this shared
    // value, filled in once the inner send returns.
    auto id = std::make_shared<engine::WebRequestId>(0);
    Completion traced = [this, id, done = std::move(done)](const engine::WebResponse& r) {
        if (const auto it = sent_.find(*id); it != sent_.end()) {
            record_.request(it->second.method, it->second.url, r.status, r.bytes.size(),
                            r.error.empty() ? "ok" : r.error);
            sent_.erase(it);
        }
        if (done) done(r);
    };
    *id = inner_.send(std::move(request), std::move(traced), std::move(progress));
    sent_.emplace(*id, std::move(sent));
    return *id;
}

void TracedWebRequests::cancel(engine::WebRequestId id) {
    if (const auto it = sent_.find(id); it != sent_.end()) {
        record_.request(it->second.method, it->second.url, 0, 0, "cancelled");
        sent_.erase(it);
    }
    inner_.cancel(id);
}

bool TracedUrlOpener::openUrl(std::string_view url) {
    record_.urlOpened(url);
    return system_ != nullptr ? system_->openUrl(url) : true;
}

// traced_ keeps a reference to curl_, so curl_ must stay declared before it.
RunNetwork::RunNetwork(bool offline, RunRecord& record, engine::UrlOpener* systemOpener,
                       platform_curl::ImageDecoder decoder)
    : curl_(curlLimitsFrom(NorrikPlugin::NorrikPluginConfig::values(), offline),
            std::move(decoder)),
      traced_(curl_, record),
      urls_(systemOpener, record) {}
