#pragma once
// Web requests for an engine: asynchronous GET and POST with progress, cancellable.
//
// Threads: a back-end may work on threads of its own, but it calls nothing from them. The
// engine calls poll() once per frame on the main thread, at the start of the frame (step 1);
// every progress and completion callback runs inside poll(), never inside send() and never on
// another thread. A request sent from inside a callback is reported in a later poll().
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;  // http(s) or file URL
    std::vector<std::pair<std::string, std::string>> headers;
    // POST: `form` fields are sent URL-encoded; without fields, `body` goes as it is.
    std::vector<std::pair<std::string, std::string>> form;
    std::string body;
    std::string contentType;      // for `body`; empty: "application/octet-stream"
    double timeoutSeconds = 0.0;  // 0: the back-end's own limit
    // Decode the response as a picture (PNG or JPEG) into WebResponse::image; a body that is
    // not one, or a picture over the back-end's size limit, fails the request.
    bool decodeImage = false;
    // False: a redirect is not followed; its 3xx status fails the request. For uploads, whose
    // body must reach the address given and no other.
    bool followRedirects = true;

    static WebRequest get(std::string url) {
        WebRequest r;
        r.url = std::move(url);
        return r;
    }
    static WebRequest postForm(std::string url,
                               std::vector<std::pair<std::string, std::string>> fields) {
        WebRequest r = get(std::move(url));
        r.method = Method::Post;
        r.form = std::move(fields);
        return r;
    }
};

struct WebProgress {
    std::uint64_t received = 0;
    std::uint64_t expected = 0;  // 0 when the response does not say
    std::uint64_t sent = 0;
    std::uint64_t toSend = 0;
    // Download progress in [0, 1]; 0 while the length is unknown.
    float fraction() const {
        return expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0.f;
    }
};

// A decoded picture of a response.
struct WebImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

struct WebResponse {
    long status = 0;  // HTTP status (200 for a file read); 0 when no response arrived
    std::vector<std::uint8_t> bytes;
    // Empty when the request succeeded. A failed transfer, a missing file, a body over the
    // size limit and an HTTP status outside 2xx ("HTTP 404") all set it.
    std::string error;
    WebImage image;  // with WebRequest::decodeImage, when it succeeded

    bool succeeded() const { return error.empty() && status >= 200 && status < 300; }
    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

using WebRequestId = std::uint64_t;  // 0 is never a request

class WebRequests {
  public:
    using Completion = std::function<void(const WebResponse&)>;
    using ProgressHandler = std::function<void(const WebProgress&)>;

    virtual ~WebRequests() = default;

    // Starts `request`. `done` is called exactly once, from a later poll(), unless the request
    // is cancelled first; `progress` (may be empty) as data moves.
    virtual WebRequestId send(WebRequest request, Completion done,
                              ProgressHandler progress = {}) = 0;
    // Stops the request; neither of its callbacks is called after this. Unknown ids are ignored.
    virtual void cancel(WebRequestId id) = 0;
    // Requests sent and neither completed nor cancelled.
    virtual std::size_t pending() const = 0;
    // Delivers progress and completions that are due. Main thread, once per frame.
    virtual void poll() = 0;
};

}  // namespace engine
