/*
 * Takes named events, fits each to the configured size limits and pushes it into the durable
 * queue, from which an optional uploader sends batches. The logEvent overloads all end in
 * record(), the one place that decides whether an event is kept. initialise() has to come before
 * connect(), because connect() builds no uploader while the app key is empty. The uploader works
 * on this client's queue by reference, so the two are cancelled and emptied together.
 */
#include "framework/analytics/analytics_client.h"

#include <chrono>
#include <utility>

#include "engine/log.h"

namespace NorrikPlugin::Analytics {
namespace {

// Built on first use, so it is ready even for a call made during static initialisation. One
// observer serves all clients in the process.
AnalyticsClient::Observer& observer() {
    static AnalyticsClient::Observer o;
    return o;
}

std::int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AnalyticsClient::AnalyticsClient(std::filesystem::path queueFile, Clock clock, Options options)
    : clock_(std::move(clock)),
      options_(std::move(options)),
      queue_(std::move(queueFile), options_.bounds) {
    // record() calls wallClock without testing it, so an empty one has to be replaced here.
    if (!options_.wallClock) options_.wallClock = systemMilliseconds;
}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::initialise(const std::string& appKey) {
    appKey_ = appKey;
    engine::Log::debug(idle() ? "Analytics: no app key, events are not reported"
                              : "Analytics: started, log level verbose");
    if (!idle() && reporting_ && !queue_.file().empty()) queue_.open();
}

void AnalyticsClient::setObserver(Observer o) {
    observer() = std::move(o);
}

void AnalyticsClient::logEvent(const std::string& name) {
    record(name, {}, std::nullopt);
}

void AnalyticsClient::logEvent(const std::string& name, const EventParams& params) {
    record(name, EventParams(params), std::nullopt);
}

void AnalyticsClient::logEvent(const std::string& name, EventParams&& params) {
    record(name, std::move(params), std::nullopt);
}

void AnalyticsClient::logEvent(const std::string& name, bool timed) {
    record(name, {}, timed);
}

void AnalyticsClient::connect(engine::WebRequests& web, BatchUploader::Reachable reachable,
                              UploadSettings settings, BatchEnvelope envelope) {
    // Dropped before the early return, so connecting again with an empty address leaves no old
    // uploader running.
    uploader_.reset();
    if (idle() || settings.collectorUrl.empty()) return;
    uploader_ = std::make_unique<BatchUploader>(queue_, web, std::move(reachable),
                                                std::move(settings), std::move(envelope), appKey_);
}

void AnalyticsClient::update() {
    if (uploader_ && reporting_) uploader_->update(clock_ ? clock_() : 0.0);
}

void AnalyticsClient::setReporting(bool on) {
    if (!on) discardQueued();
    reporting_ = on;
    // open() reads the file once at most: after an off and on in the same run discard() has
    // already marked the queue as opened, and this call does nothing.
    if (on && !idle() && !queue_.file().empty()) queue_.open();
}

void AnalyticsClient::discardQueued() {
    // Cancelled before the queue is emptied: discard() restarts the sequence numbers at 1, so a
    // late answer for the old batch could otherwise acknowledge new events.
    if (uploader_) uploader_->cancel();
    if (!queue_.file().empty()) queue_.discard();
}

void AnalyticsClient::record(const std::string& name, EventParams&& params,
                             std::optional<bool> timed) {
    // The observer sees every event handed to the client, also while it is idle.
    if (const Observer& o = observer()) o(name, params);
    if (idle() || !reporting_ || queue_.file().empty()) return;
    // The event is fitted to the limits where it is queued from: no copy of name or fields.
    QueuedEvent event;
    event.name = name;
    event.params = std::move(params);
    std::string what;
    if (!fitToLimits(event.name, event.params, options_.limits, what)) {
        engine::Log::warning("Analytics: event dropped (" + what + ")");
        return;
    }
    if (!what.empty()) {
        engine::Log::warning("Analytics: event \"" + event.name + "\" trimmed: " + what);
    }
    if (engine::Log::wanted(engine::LogLevel::Debug)) {
        engine::Log::debug("Analytics: event \"" + event.name + "\"");
    }
    // A missing flag and an explicit false are stored alike, since the queue line holds a plain
    // boolean.
    event.timed = timed.value_or(false);
    event.timeMs = options_.wallClock();
    queue_.push(std::move(event));
}

}  // namespace NorrikPlugin::Analytics
