/*
 * Runs a small HTTP server on the loopback address that plays the receiving end of analytics
 * uploads for tests. A background thread serves requests while the test thread chooses how posts
 * are answered and reads back counts and events. A posted batch goes through the route's handler,
 * which counts it, checks the app key and then either hands the body to take() or fakes a failure.
 * One mutex guards the settings, counters and stored events, and a condition variable lets a test
 * end a stalled answer.
 */
#include "tests/support/analytics_collector.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace tk_test {
namespace {

constexpr const char* kBatchPath = "/batch";
constexpr const char* kAppKeyHeader = "X-Norrik-App-Key";

// Equal size plus every key present rules out extra fields, provided the listed keys are distinct.
bool hasExactly(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    if (!j.is_object() || j.size() != keys.size()) return false;
    return std::all_of(keys.begin(), keys.end(), [&](const char* k) { return j.contains(k); });
}

// A negative seq fails, since parsed JSON keeps only non-negative integers as unsigned, while time
// may have either sign. An empty params object passes.
bool validEvent(const nlohmann::json& e) {
    if (!hasExactly(e, {"id", "seq", "name", "params", "timed", "time"})) return false;
    if (!e["id"].is_string() || !e["seq"].is_number_unsigned() || !e["name"].is_string() ||
        !e["params"].is_object() || !e["timed"].is_boolean() || !e["time"].is_number_integer())
        return false;
    return std::all_of(e["params"].begin(), e["params"].end(),
                       [](const nlohmann::json& v) { return v.is_string(); });
}

}  // namespace

AnalyticsCollector::AnalyticsCollector(std::filesystem::path logFile, int port)
    : server_(std::make_unique<httplib::Server>()), logFile_(std::move(logFile)) {
    // One request per connection, so no worker lingers on an idle one at shutdown.
    server_->set_keep_alive_max_count(1);
    server_->set_payload_max_length(16u * 1024 * 1024);
    routes();
    if (port > 0) {
        if (server_->bind_to_port("127.0.0.1", port)) port_ = port;
    } else {
        const int bound = server_->bind_to_any_port("127.0.0.1");
        if (bound > 0) port_ = bound;
    }
    // Without a bound port no thread starts, which is why the destructor tests joinable().
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() does nothing to a server whose accept loop has not started yet, and that loop would
    // then never end: wait for it (under load the thread can be late).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server_->is_running() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

AnalyticsCollector::~AnalyticsCollector() {
    // Must come before the join: the listening thread waits for its workers, and a stalled handler
    // could otherwise keep one for up to an hour.
    release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string AnalyticsCollector::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + kBatchPath;
}

void AnalyticsCollector::setBehaviour(Behaviour b) {
    std::lock_guard lock(mutex_);
    behaviour_ = b;
    // Re-arms the stall, because release() leaves the flag set and later stalled requests would
    // return at once.
    releasing_ = false;
}

// An empty key turns the header check off.
void AnalyticsCollector::expectAppKey(std::string key) {
    std::lock_guard lock(mutex_);
    appKey_ = std::move(key);
}

void AnalyticsCollector::release() {
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
    }
    released_.notify_all();
}

// Returns false on timeout. The predicate covers spurious wakeups and a release that came before
// the wait. It locks the mutex itself, so the caller must not hold it.
bool AnalyticsCollector::waitForRelease(double seconds) {
    std::unique_lock lock(mutex_);
    return released_.wait_for(lock, std::chrono::duration<double>(seconds),
                              [this] { return releasing_; });
}

int AnalyticsCollector::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}
int AnalyticsCollector::acceptedBatches() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}
int AnalyticsCollector::refusedBatches() const {
    std::lock_guard lock(mutex_);
    return refused_;
}
int AnalyticsCollector::hitsElsewhere() const {
    std::lock_guard lock(mutex_);
    return elsewhere_;
}
int AnalyticsCollector::duplicateEvents() const {
    std::lock_guard lock(mutex_);
    return duplicates_;
}
// A copy, in order of first arrival, without repeated ids.
std::vector<AnalyticsCollector::Event> AnalyticsCollector::uniqueEvents() const {
    std::lock_guard lock(mutex_);
    return events_;
}
std::set<std::string> AnalyticsCollector::ids() const {
    std::lock_guard lock(mutex_);
    return ids_;
}
bool AnalyticsCollector::holds(const std::string& id) const {
    std::lock_guard lock(mutex_);
    return ids_.count(id) > 0;
}

// Checks the batch and keeps its new events; the caller holds the lock.
bool AnalyticsCollector::take(const std::string& body, std::string& ack) {
    // Parsing without exceptions gives a discarded value for bad JSON. The key check must precede
    // the b[...] lookups, which need the key to exist in a const object. The whole batch is
    // checked before anything is stored, so one bad event leaves no trace of the others.
    const nlohmann::json b = nlohmann::json::parse(body, nullptr, false);
    if (b.is_discarded() ||
        !hasExactly(b, {"batch", "install", "app_version", "platform", "events"}) ||
        !b["batch"].is_string() || !b["install"].is_string() || !b["app_version"].is_string() ||
        !b["platform"].is_string() || !b["events"].is_array() ||
        !std::all_of(b["events"].begin(), b["events"].end(), validEvent)) {
        ++refused_;
        return false;
    }
    for (const auto& e : b["events"]) {
        const std::string id = e["id"].get<std::string>();
        // The set spans batches, so a resent event counts as a duplicate and keeps its first
        // record.
        if (!ids_.insert(id).second) {
            ++duplicates_;
            continue;
        }
        events_.push_back(Event{b["install"].get<std::string>(), e["seq"].get<std::uint64_t>(), id,
                                e["name"].get<std::string>()});
    }
    if (!logFile_.empty()) std::ofstream(logFile_, std::ios::app) << body << "\n";
    ++accepted_;
    // The count includes duplicates: three events with one already known add two to events_ but
    // are acknowledged as 3.
    ack = nlohmann::json{{"ack", b["batch"]}, {"events", b["events"].size()}}.dump();
    return true;
}

void AnalyticsCollector::routes() {
    using httplib::DataSink;
    using httplib::Request;
    using httplib::Response;
    server_->Post(kBatchPath, [this](const Request& req, Response& res) {
        std::unique_lock lock(mutex_);
        ++requests_;
        const Behaviour behaviour = behaviour_;
        // Checked before the behaviour, so a wrong key gets 401 in every mode; it raises requests_
        // but not refused_.
        if (!appKey_.empty() && req.get_header_value(kAppKeyHeader) != appKey_) {
            res.status = 401;
            return;
        }
        std::string ack;
        switch (behaviour) {
            case Behaviour::Acknowledge:
                if (!take(req.body, ack)) {
                    res.status = 400;
                    return;
                }
                res.set_content(ack, "application/json");
                return;
            case Behaviour::ErrorStatus:
                res.status = 500;
                res.set_content("<html>collector error</html>", "text/html");
                return;
            case Behaviour::Garbage:
                res.set_content("{\"ack\": tru", "application/json");
                return;
            case Behaviour::WrongAck:
                res.set_content("{\"ack\":\"00000000000000000000000000000000\",\"events\":1}",
                                "application/json");
                return;
            case Behaviour::HugeBody:
                res.set_chunked_content_provider("application/json",
                                                 [](size_t offset, DataSink& sink) {
                                                     // Runs after the handler has returned, in 64 KiB
                                                     // steps, so the body ends at the first multiple of
                                                     // 65536 that reaches the limit.
                                                     if (offset >= kHugeBodyBytes) {
                                                         sink.done();
                                                         return true;
                                                     }
                                                     const std::string chunk(64 * 1024, '[');
                                                     return sink.write(chunk.data(), chunk.size());
                                                 });
                return;
            case Behaviour::Stall:
                // Waiting with the lock held would deadlock, as waitForRelease() and release()
                // both take it.
                lock.unlock();
                waitForRelease(3600.0);
                res.status = 503;
                return;
            // The batch is stored but its acknowledgement never arrives whole, so a sender that
            // retries shows up in duplicates_.
            case Behaviour::KeepButCut:
                if (!take(req.body, ack)) {
                    res.status = 400;
                    return;
                }
                [[fallthrough]];
            case Behaviour::CutConnection:
                // Announces 4096 bytes but sends 7, so the client sees a truncated body.
                res.set_content_provider(4096, "application/json",
                                         [](size_t, size_t, DataSink& sink) {
                                             sink.write("{\"ack\":", 7);
                                             return false;  // closes the connection
                                         });
                return;
            case Behaviour::Redirect:
                // Status 307 keeps the method and body, so a client that follows it posts the
                // batch again and is counted in elsewhere_.
                res.set_redirect("http://localhost:" + std::to_string(port_) + "/elsewhere", 307);
                return;
        }
    });
    auto elsewhere = [this](const Request&, Response& res) {
        std::lock_guard lock(mutex_);
        ++elsewhere_;
        res.status = 404;
    };
    // Any GET counts, even one to the batch path, but a POST only when its path starts with
    // /elsewhere.
    server_->Get(".*", elsewhere);
    server_->Post("/elsewhere.*", elsewhere);
}

}  // namespace tk_test
