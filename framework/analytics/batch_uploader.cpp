/*
 * Decides when a batch is due, posts it and acts on the answer. update() leads to send(), whose
 * callback leads to finished(); that either removes the batch from the queue or calls failed() to
 * set the back-off. A non-zero request_ holds back further batches. Completions carry no time, so
 * they use now_, the time of the last update().
 */
#include "framework/analytics/batch_uploader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"

namespace NorrikPlugin::Analytics {

BatchUploader::BatchUploader(EventQueue& queue, engine::WebRequests& web, Reachable reachable,
                             UploadSettings settings, BatchEnvelope envelope, std::string appKey)
    : queue_(queue),
      web_(web),
      reachable_(std::move(reachable)),
      settings_(std::move(settings)),
      envelope_(std::move(envelope)),
      appKey_(std::move(appKey)) {
    std::random_device device;
    random_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    // With 0, send() would take an empty batch and index the entry before the first.
    settings_.batchEvents = std::max<std::size_t>(1, settings_.batchEvents);
}

BatchUploader::~BatchUploader() {
    // The callback of a request in flight holds this object's address, so it must not outlive it.
    cancel();
}

void BatchUploader::cancel() {
    if (request_ != 0) web_.cancel(request_);
    request_ = 0;
    failures_ = 0;
    nextAttempt_ = 0.0;
    waitingSince_ = -1.0;
}

void BatchUploader::update(double now) {
    now_ = now;
    if (settings_.collectorUrl.empty() || request_ != 0) return;
    if (queue_.empty()) {
        waitingSince_ = -1.0;
        return;
    }
    // Set before the back-off check, so time spent backing off counts as waiting.
    if (waitingSince_ < 0.0) waitingSince_ = now;
    if (now < nextAttempt_) return;
    // With the defaults, 30 events go at once and 5 go after 30 s. After a failure the end of the
    // back-off is enough. Being unreachable is not a failure and adds no back-off.
    const bool due = queue_.size() >= settings_.batchEvents ||
                     now - waitingSince_ >= settings_.batchSeconds || failures_ > 0;
    if (!due || (reachable_ && !reachable_())) return;
    send(now);
}

void BatchUploader::send(double) {
    const std::size_t count = std::min(queue_.size(), settings_.batchEvents);
    // The queue is not empty here, as update() checked. Events pushed during the upload come later
    // and are not covered by this number.
    const std::uint64_t lastSeq = queue_.entries()[count - 1].seq;
    // Each attempt gets a new id, so a retry does not match an answer to an earlier one.
    const std::string batchId = randomHex(random_, 32);
    engine::WebRequest request;
    request.method = engine::WebRequest::Method::Post;
    request.url = settings_.collectorUrl;
    request.body = batchBody(batchId, queue_.installId(), envelope_, queue_.entries(), count);
    request.contentType = "application/json";
    request.headers = {{kAppKeyHeader, appKey_}};
    request.timeoutSeconds = settings_.requestTimeoutSeconds;
    request.followRedirects = false;
    // Relies on the callback running after send() has returned; otherwise the returned id would
    // overwrite the 0 set by finished().
    request_ = web_.send(std::move(request),
                         [this, lastSeq, count, batchId](const engine::WebResponse& response) {
                             finished(response, lastSeq, count, batchId);
                         });
}

void BatchUploader::finished(const engine::WebResponse& response, std::uint64_t lastSeq,
                             std::size_t count, const std::string& batchId) {
    // Cleared first, because the update() at the end would return at once with a request still
    // marked.
    request_ = 0;
    if (!response.succeeded()) {
        return failed(response.error.empty() ? "HTTP " + std::to_string(response.status)
                                             : response.error);
    }
    const std::string text = response.bytes.size() <= kMaxAckBytes ? response.text() : "";
    const std::optional<Ack> ack = parseAck(text);
    // An answer naming 29 events for a batch of 30 is a failure, and the events stay queued.
    if (!ack || ack->batch != batchId || ack->events != count) {
        return failed("the collector's answer is not an acknowledgement of the batch");
    }
    queue_.acknowledge(lastSeq);
    ++acknowledged_;
    if (failures_ > 0) engine::Log::debug("Analytics: uploads resumed");
    failures_ = 0;
    nextAttempt_ = 0.0;
    waitingSince_ = queue_.empty() ? -1.0 : now_;
    // A backlog of full batches goes on at once, one request after the other.
    if (queue_.size() >= settings_.batchEvents) update(now_);
}

void BatchUploader::failed(const std::string& why) {
    ++failures_;
    const double exponent = std::min(failures_ - 1, 30);
    // With the defaults the back-off runs 2, 4, 8 s and so on; the tenth failure would give 1024
    // and is capped at 600. After jitter the third wait lies between 4 and 8 s.
    const double backOff =
        std::min(settings_.retryCapSeconds, settings_.retryBaseSeconds * std::pow(2.0, exponent));
    // Between half and the whole back-off, so that many devices do not retry in step.
    const double jittered = backOff * std::uniform_real_distribution<double>(0.5, 1.0)(random_);
    nextAttempt_ = now_ + jittered;
    // One line for the first failure of a run of them: an offline hour logs nothing more.
    const std::string line = "Analytics: upload failed (" + why + "); retrying in " +
                             std::to_string(static_cast<int>(std::ceil(jittered))) + " s";
    if (failures_ == 1) {
        engine::Log::warning(line);
    } else {
        engine::Log::debug(line);
    }
}

}  // namespace NorrikPlugin::Analytics
