#pragma once
// A small analytics collector on 127.0.0.1 (a free port, or the one asked for), for tests and
// local use: it takes batches at POST /batch, acknowledges them, appends each batch it accepted
// to a log file as one line, and can be told to misbehave. docs/analytics.md has the formats.
//
//   tk_test::AnalyticsCollector collector(logFile);
//   config.analytics.collectorUrl = collector.url();
//   ...
//   collector.uniqueEvents();                          // every event once, by id
//   collector.setBehaviour(Behaviour::Stall);          // the next batches hang
//
// A batch with a field the format does not have, or without one it has, is refused (400) and
// counted in refusedBatches(). An event id seen before is acknowledged again but counted once.
// Thread-safe: the server answers on its own threads.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tk_test {

class AnalyticsCollector {
  public:
    enum class Behaviour {
        Acknowledge,    // 200 with the acknowledgement
        ErrorStatus,    // 500, nothing kept
        Garbage,        // 200 with a body that is no acknowledgement, nothing kept
        WrongAck,       // 200 acknowledging another batch, nothing kept
        HugeBody,       // 200 with kHugeBodyBytes of nonsense, nothing kept
        Stall,          // no answer until released (or the server goes)
        CutConnection,  // declares a body, sends half of it and closes the connection
        Redirect,       // 307 to the same path on another host name ("localhost")
        KeepButCut,     // keeps the batch, then cuts the connection before acknowledging
    };
    static constexpr std::size_t kHugeBodyBytes = 8u * 1024 * 1024;

    struct Event {
        std::string install;
        std::uint64_t seq = 0;
        std::string id;
        std::string name;
    };

    explicit AnalyticsCollector(std::filesystem::path logFile = {}, int port = 0);
    ~AnalyticsCollector();
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const;  // of POST /batch

    void setBehaviour(Behaviour b);
    // Only batches carrying this app key header are taken (401 otherwise); empty: any.
    void expectAppKey(std::string key);
    // Lets stalled answers end.
    void release();

    int requests() const;         // POSTs to /batch, whatever became of them
    int acceptedBatches() const;  // acknowledged
    int refusedBatches() const;   // not in the documented format
    int hitsElsewhere() const;    // requests to any other path
    int duplicateEvents() const;  // events whose id was already held
    // Every event held, once, in the order they first arrived.
    std::vector<Event> uniqueEvents() const;
    std::set<std::string> ids() const;
    bool holds(const std::string& id) const;

  private:
    void routes();
    bool take(const std::string& body, std::string& ack);
    bool waitForRelease(double seconds);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::filesystem::path logFile_;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    Behaviour behaviour_ = Behaviour::Acknowledge;
    std::string appKey_;
    int requests_ = 0, accepted_ = 0, refused_ = 0, elsewhere_ = 0, duplicates_ = 0;
    std::vector<Event> events_;
    std::set<std::string> ids_;
};

}  // namespace tk_test
