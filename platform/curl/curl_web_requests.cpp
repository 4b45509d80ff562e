/*
 * Runs web requests through libcurl on one worker thread and hands the results back in poll().
 * send() keeps the callbacks on the calling side and puts the request in an inbox; the worker
 * turns it into a Transfer, drives it with a multi handle, and leaves progress and responses in
 * containers guarded by a mutex. poll() empties those and runs the callbacks, so they run on its
 * caller's thread, not on the worker. The callback table has no lock, so send(), cancel() and
 * poll() belong on one thread.
 */
#include "platform/curl/curl_web_requests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform_curl {
namespace {

using engine::WebProgress;
using engine::WebRequest;
using engine::WebRequestId;
using engine::WebResponse;

// The flag is shared by all Workers in the process, so several of them still set up libcurl's
// global state once.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// Negative times become 0 and fractions are cut: 2.5 gives 2500 and -1 gives 0.
long milliseconds(double seconds) {
    return static_cast<long>(std::max(0.0, seconds) * 1000.0);
}

// Percent-encodes both sides of each pair: (a, "x y") and (b, "") give a=x%20y&b=.
std::string urlEncodedForm(CURL* easy, const std::vector<std::pair<std::string, std::string>>& f) {
    std::string out;
    for (const auto& [name, value] : f) {
        if (!out.empty()) out += '&';
        char* n = curl_easy_escape(easy, name.data(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
        out += n != nullptr ? n : "";
        out += '=';
        out += v != nullptr ? v : "";
        curl_free(n);
        curl_free(v);
    }
    return out;
}

// One transfer; touched by the worker thread only.
struct Transfer {
    WebRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl keeps a pointer to this text, not a copy, so it has to live as long as the transfer.
    std::string postData;
    bool decodeImage = false;
    std::uint64_t maxBytes = 0;
    std::vector<std::uint8_t> bytes;
    // Lets finish() tell a refusal by onBody() from other write errors.
    bool tooLarge = false;
    WebProgress progress;
    bool progressChanged = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first, as it still points at the header list. It must have left the
    // multi handle by then.
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headers != nullptr) curl_slist_free_all(headers);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // With a limit of 100 and 90 bytes held, 10 more fit but 11 end the transfer. The bytes
    // counted are already decompressed, so a small compressed answer cannot outgrow the limit.
    if (t->bytes.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->bytes.insert(t->bytes.end(), data, data + n);
    return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(user);
    const WebProgress p{static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal),
                        static_cast<std::uint64_t>(ulNow), static_cast<std::uint64_t>(ulTotal)};
    // libcurl also calls this when nothing has moved; only a changed count marks the transfer for
    // publishProgress().
    if (p.received != t->progress.received || p.expected != t->progress.expected ||
        p.sent != t->progress.sent || p.toSend != t->progress.toSend) {
        t->progress = p;
        t->progressChanged = true;
    }
    return 0;
}

}  // namespace

struct CurlWebRequests::Worker {
    struct Finished {
        WebRequestId id;
        WebResponse response;
    };

    Worker(CurlLimits limitsIn, ImageDecoder decoderIn)
        : limits(std::move(limitsIn)), decoder(std::move(decoderIn)) {
        initialiseCurlOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    // The join comes before the multi handle is freed, because run() still detaches its transfers
    // from it on the way out. Requests not finished by then get no response.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(WebRequestId id, WebRequest request) {
        {
            std::lock_guard lock(mutex);
            inbox.emplace_back(id, std::move(request));
        }
        // A wakeup sent while the worker is busy makes its next poll return at once, so a request
        // added just after the inbox was emptied does not wait.
        curl_multi_wakeup(multi);
    }

    void cancel(WebRequestId id) {
        {
            std::lock_guard lock(mutex);
            cancels.push_back(id);
        }
        curl_multi_wakeup(multi);
    }

    // finishedOut should come in empty, since the swap leaves its old contents in the worker's
    // list.
    void take(std::vector<Finished>& finishedOut,
              std::vector<std::pair<WebRequestId, WebProgress>>& progressOut) {
        std::lock_guard lock(mutex);
        finishedOut.swap(finished);
        progressOut.assign(progress.begin(), progress.end());
        progress.clear();
    }

  private:
    void run() {
        std::vector<std::pair<WebRequestId, WebRequest>> arrived;
        std::vector<WebRequestId> dropped;
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Both lists are taken under one lock and requests start before cancels are
                // applied, so one sent and cancelled between two rounds is still found by drop().
                arrived.swap(inbox);
                dropped.swap(cancels);
            }
            for (auto& [id, request] : arrived) start(id, request);
            arrived.clear();
            for (WebRequestId id : dropped) drop(id);
            dropped.clear();

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                void* user = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
                // finish() removes the handle, which invalidates msg, so the result code is passed
                // by value.
                finish(*static_cast<Transfer*>(user), msg->data.result);
            }
            publishProgress();
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [id, t] : transfers) curl_multi_remove_handle(multi, t->easy);
        transfers.clear();
    }

    void start(WebRequestId id, const WebRequest& request) {
        const std::string scheme = schemeOf(request.url);
        // Files can still be read with the network off; other requests are answered at once
        // without a Transfer.
        if (!limits.networkAllowed && scheme != "file") {
            WebResponse r;
            r.error = kOfflineError;
            deliver(id, std::move(r));
            return;
        }
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->decodeImage = request.decodeImage;
        t->maxBytes = limits.maxResponseBytes;
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        // Moving the unique_ptr into the map later does not move the object, so the raw pointers
        // given to libcurl stay valid.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        // Keeps libcurl from using signals for timeouts, which do not suit a program with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Leaves out file, so a web answer cannot redirect to a local file.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits.connectTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
        // 0 would switch the speed check off, so 0.5 seconds, cut to 0, is raised to 1.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(limits.lowSpeedSeconds)));
        const double overall =
            request.timeoutSeconds > 0.0 ? request.timeoutSeconds : limits.timeoutSeconds;
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(overall));
        // Ends a transfer early when its size is announced; onBody() covers the case where it is
        // not.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(limits.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limits.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits.caBundle.c_str());
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // every encoding this libcurl decodes
        curl_easy_setopt(e, CURLOPT_USERAGENT, "tiddlekin-train");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());

        for (const auto& [name, value] : request.headers) {
            t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
        }
        if (request.method == WebRequest::Method::Post) {
            std::string contentType;
            if (!request.form.empty()) {
                t->postData = urlEncodedForm(e, request.form);
                contentType = "application/x-www-form-urlencoded";
            } else {
                t->postData = request.body;
                contentType =
                    request.contentType.empty() ? "application/octet-stream" : request.contentType;
            }
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + contentType).c_str());
            // The body goes at once, without waiting for a "100 Continue" first.
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // With the size given, the body may contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->postData.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postData.data());
        }
        if (t->headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

        curl_multi_add_handle(multi, e);
        transfers.emplace(id, std::move(t));
    }

    // An unknown id is normal here: the transfer may have finished before the cancel arrived. For
    // a live one, progress published but not yet taken is withdrawn too.
    void drop(WebRequestId id) {
        const auto it = transfers.find(id);
        if (it == transfers.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        transfers.erase(it);
        std::lock_guard lock(mutex);
        progress.erase(id);
    }

    void finish(Transfer& t, CURLcode code) {
        WebResponse r;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        const char* scheme = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_SCHEME, &scheme);
        // Some libcurl versions report the scheme in capitals, and schemeOf() needs the added
        // colon to find its end.
        const bool fileRead = scheme != nullptr && schemeOf(std::string(scheme) + ":") == "file";
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "response larger than " + std::to_string(limits.maxResponseBytes) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = curl_easy_strerror(code);
            if (t.errorText[0] != '\0') r.error += std::string(": ") + t.errorText;
        } else {
            // A file read has no HTTP status, so a successful one is reported as 200.
            r.status = fileRead ? 200 : status;
            if (r.status < 200 || r.status >= 300) r.error = "HTTP " + std::to_string(r.status);
        }
        if (r.status == 0 && !fileRead) r.status = status;
        // The body goes along even with an error, so the text of a 404 page reaches the caller.
        r.bytes = std::move(t.bytes);
        if (r.error.empty() && t.decodeImage) {
            std::string why = "no picture decoder on this platform";
            // Runs on the worker with the mutex free, so a slow picture holds up other transfers
            // but not poll().
            if (!decoder || !decoder(r.bytes, r.image, why)) {
                r.image = {};
                r.error = "not a usable picture: " + why;
            }
        }
        // Copied now, because erasing the map entry below destroys t.
        const WebRequestId id = t.id;
        // The last progress goes out before the completion, also for a transfer that began
        // and ended between two looks.
        const std::optional<WebProgress> last =
            t.progressChanged ? std::optional<WebProgress>(t.progress) : std::nullopt;
        curl_multi_remove_handle(multi, t.easy);
        transfers.erase(id);
        deliver(id, std::move(r), last);
    }

    // Progress and response go in under one lock, so a single take() gets both.
    void deliver(WebRequestId id, WebResponse response,
                 std::optional<WebProgress> last = std::nullopt) {
        std::lock_guard lock(mutex);
        if (last) {
            progress[id] = *last;
        } else {
            progress.erase(id);
        }
        finished.push_back({id, std::move(response)});
    }

    // A newer count replaces one not yet taken, so poll() sees the latest state of a transfer, not
    // each step.
    void publishProgress() {
        std::lock_guard lock(mutex);
        for (auto& [id, t] : transfers) {
            if (!t->progressChanged) continue;
            t->progressChanged = false;
            progress[id] = t->progress;
        }
    }

    const CurlLimits limits;
    const ImageDecoder decoder;
    CURLM* multi = nullptr;

    std::mutex mutex;  // guards everything below it up to `transfers`
    bool stopping = false;
    std::vector<std::pair<WebRequestId, WebRequest>> inbox;
    std::vector<WebRequestId> cancels;
    std::vector<Finished> finished;
    std::map<WebRequestId, WebProgress> progress;

    std::map<WebRequestId, std::unique_ptr<Transfer>> transfers;  // worker thread only
    std::thread thread;  // last: starts once everything above exists
};

CurlWebRequests::CurlWebRequests(CurlLimits limits, ImageDecoder decoder)
    : limits_(limits), worker_(std::make_unique<Worker>(std::move(limits), std::move(decoder))) {}

// Joins the worker thread; callbacks still waiting are not called.
CurlWebRequests::~CurlWebRequests() = default;

engine::WebRequestId CurlWebRequests::send(engine::WebRequest request, Completion done,
                                           ProgressHandler progress) {
    const WebRequestId id = nextId_++;
    callbacks_.emplace(id, Callbacks{std::move(done), std::move(progress)});
    worker_->submit(id, std::move(request));
    return id;
}

// Erasing the callbacks first makes the cancel final: a response already waiting finds no entry in
// poll() and is dropped.
void CurlWebRequests::cancel(engine::WebRequestId id) {
    if (callbacks_.erase(id) == 0) return;
    worker_->cancel(id);
}

void CurlWebRequests::poll() {
    std::vector<Worker::Finished> finished;
    std::vector<std::pair<WebRequestId, WebProgress>> progress;
    // The lock is released again before the callbacks run, so they may call send() without a
    // deadlock.
    worker_->take(finished, progress);
    for (const auto& [id, p] : progress) {
        const auto it = callbacks_.find(id);
        if (it != callbacks_.end() && it->second.progress) it->second.progress(p);
    }
    for (auto& f : finished) {
        const auto it = callbacks_.find(f.id);
        if (it == callbacks_.end()) continue;  // cancelled meanwhile
        // Moved out and erased before the call, so done may send or cancel requests without
        // touching the entry it came from.
        Completion done = std::move(it->second.done);
        callbacks_.erase(it);
        if (done) done(f.response);
    }
}

}  // namespace platform_curl
