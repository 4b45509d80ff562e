/*
 * Runs an HTTP server on its own thread and answers each GET from what the test has set up, or
 * else with the built-in fault for that path. The constructor registers the routes, binds a port
 * and starts the thread; the destructor releases waiting answers, stops the server and joins. The
 * test's thread and the server's handlers share the answer maps, the hit counts and the release
 * flag, all under mutex_. Stalling and trickling answers wait on the condition variable, so
 * release() can end them early.
 */
#include "tests/support/fault_server.h"

#include <httplib.h>

#include <chrono>
#include <thread>
#include <utility>

namespace tk_test {

const std::vector<Fault>& downloadFaults() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    // kNotPicture is not in the table: its transfer succeeds and only its content is wrong.
    static const std::vector<Fault> faults = {
        {"error status", FaultServer::kErrorStatus},
        {"connection cut half-way", FaultServer::kCutHalfWay},
        {"stalling server", FaultServer::kStall},
        {"oversized body", FaultServer::kOversized},
        {"oversized declared length", FaultServer::kOversizedDeclared},
        {"redirect loop", FaultServer::kRedirectLoop},
        {"redirect to a file", FaultServer::kRedirectToFile},
        {"slow trickle", FaultServer::kTrickle},
        {"body not what it claims", FaultServer::kNotGzip},
    };
    return faults;
}

FaultServer::FaultServer() : server_(std::make_unique<httplib::Server>()) {
    // One request per connection, so no idle connection keeps the server from stopping.
    server_->set_keep_alive_max_count(1);
    // Handlers are registered before the thread starts, so no request can meet a half-filled
    // routing table.
    routes();
    const int port = server_->bind_to_any_port("127.0.0.1");
    // Without a port no thread is started and port_ stays 0, which running() reports as false.
    if (port <= 0) return;
    port_ = port;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() does nothing to a server whose accept loop has not started yet, and that loop would
    // then never end: wait for it (under load the thread can be late).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server_->is_running() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FaultServer::~FaultServer() {
    // Comes before stop() and join(): a stalled handler would otherwise hold its server thread for
    // up to an hour, and the join would wait for it.
    release();
    server_->stop();
    // Not joinable when binding failed in the constructor.
    if (thread_.joinable()) thread_.join();
}

std::string FaultServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void FaultServer::serve(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    served_[path] = Served{std::move(body), std::move(contentType)};
    // A path has one answer at a time. The GET handler looks at redirects first, so an old one
    // left here would hide the new body.
    redirects_.erase(path);
}

void FaultServer::serveRedirect(const std::string& path, std::string target) {
    std::lock_guard lock(mutex_);
    redirects_[path] = std::move(target);
    served_.erase(path);
}

int FaultServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Counts are kept under the full path requested: a GET of "/fault/cut/feed.xml" is not counted
    // for "/fault/cut". find() is used because operator[] would add an entry and cannot be called
    // on a const map.
    const auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int FaultServer::totalHits() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : hits_) n += count;
    return n;
}

void FaultServer::release() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a waiter between testing the flag and going to sleep cannot
        // miss it. It is not reset, so later stalls end at once too.
        releasing_ = true;
    }
    released_.notify_all();
}

bool FaultServer::waitForRelease(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and a release that came before the wait. The mutex is
    // free while waiting, so other requests are still answered.
    return released_.wait_for(lock, std::chrono::duration<double>(seconds),
                              [this] { return releasing_; });
}

void FaultServer::routes() {
    using httplib::DataSink;
    using httplib::Request;
    using httplib::Response;

    server_->Post(kEcho, [this](const Request& req, Response& res) {
        {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
        }
        res.set_content(req.body, "text/plain");
    });

    server_->Get(R"(/.*)", [this](const Request& req, Response& res) {
        // Below a fault's path is the same fault ("/fault/cut/feed.xml" is cut too), so that
        // callers that join a base URL and a file name meet it.
        std::string path = req.path;
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
        }
        // "/fault/" is 7 characters, so the search for the next slash starts at the fault's own
        // name: in "/fault/cut/feed.xml" it finds position 10 and leaves "/fault/cut". With no
        // further slash the whole path is kept.
        if (path.rfind("/fault/", 0) == 0) path = path.substr(0, path.find('/', 7));
        Served served;
        bool known = false;
        std::string redirect;
        {
            // The answer is copied out under the lock, so serve() may replace the entry while this
            // response is being built.
            std::lock_guard lock(mutex_);
            if (const auto it = redirects_.find(path); it != redirects_.end())
                redirect = it->second;
            if (const auto it = served_.find(path); it != served_.end()) {
                served = it->second;
                known = true;
            }
        }
        // Answers set by the test come before the built-in faults, so serve() on a fault's path
        // replaces that fault, also for the paths below it.
        if (!redirect.empty()) {
            res.set_redirect(redirect);
        } else if (known) {
            res.set_content(served.body, served.contentType);
        } else if (path == kErrorStatus) {
            res.status = 500;
            res.set_content("<html><body>server error</body></html>", "text/html");
        } else if (path == kCutHalfWay) {
            // Declares 100000 bytes, sends 50000 and then fails the provider, so the client sees
            // the body end early.
            res.set_content_provider(kCutDeclaredBytes, "application/octet-stream",
                                     [](size_t, size_t, DataSink& sink) {
                                         const std::string half(kCutDeclaredBytes / 2, 'x');
                                         sink.write(half.data(), half.size());
                                         return false;  // closes the connection
                                     });
        } else if (path == kStall) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, DataSink&) {
                // The handler has returned by now and the headers are sent; only the body waits,
                // for an hour at most or until release().
                waitForRelease(3600.0);
                return false;
            });
        } else if (path == kOversized) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, DataSink& sink) {
                                                 // offset is the number of bytes sent so far. With
                                                 // chunks of 64 KiB the 4 MiB are reached after 64
                                                 // chunks, and done() then ends the body properly.
                                                 if (offset >= kOversizedBytes) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string chunk(64 * 1024, 'o');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        } else if (path == kOversizedDeclared) {
            // The provider is called again and again until the declared 1 GiB is sent, or until a
            // write fails because the client has gone.
            res.set_content_provider(std::size_t{1} << 30, "application/octet-stream",
                                     [](size_t, size_t, DataSink& sink) {
                                         const std::string chunk(64 * 1024, 'o');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        } else if (path == kRedirectLoop) {
            res.set_redirect(kRedirectLoop);
        } else if (path == kRedirectToFile) {
            res.set_redirect("file:///etc/hostname");
        } else if (path == kTrickle) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, DataSink& sink) {
                                                 // The wait is also the pause between bytes: a
                                                 // timeout after 0.2 s returns false and one byte
                                                 // goes out, about 5 bytes a second. Once released it
                                                 // returns true and the answer ends.
                                                 if (waitForRelease(0.2)) return false;
                                                 return sink.write("t", 1);
                                             });
        } else if (path == kNotGzip) {
            // The header promises gzip but the body is sent as it is, so a client that decodes by
            // the header fails on it.
            res.set_header("Content-Encoding", "gzip");
            res.set_content("this body is plain text, not gzip", "application/octet-stream");
        } else if (path == kNotPicture) {
            res.set_content("<html><body>not a picture</body></html>", "image/png");
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
    });
}

}  // namespace tk_test
