#include "engine/platform/null_web_requests.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"

namespace engine {

WebRequestId NullWebRequests::send(WebRequest request, Completion done, ProgressHandler) {
    const WebRequestId id = nextId_++;
    Log::debug("web request to " + request.url + " not sent: offline");
    queued_.push_back({id, std::move(done)});
    return id;
}

void NullWebRequests::cancel(WebRequestId id) {
    std::erase_if(queued_, [id](const Queued& q) { return q.id == id; });
}

void NullWebRequests::poll() {
    // Only what was sent before this poll: a request sent by a callback waits for the next one.
    for (std::size_t n = queued_.size(); n > 0 && !queued_.empty(); --n) {
        Queued q = std::move(queued_.front());
        queued_.pop_front();
        WebResponse response;
        response.error = kError;
        if (q.done) q.done(response);
    }
}

}  // namespace engine
