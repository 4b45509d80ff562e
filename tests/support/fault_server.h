#pragma once
// An HTTP server on 127.0.0.1 (a free port) for tests and benchmarks: it serves the bodies it
// is given and a fixed set of faulty answers, and counts the requests for every path.
//
//   tk_test::FaultServer server;
//   server.serve("/feed.xml", "<feed/>");
//   fetch(server.url("/feed.xml"));          // 200 with the body
//   fetch(server.url(FaultServer::kStall));  // headers, then nothing until released
//
// Paths below a fault's path meet the same fault. Unknown paths answer 404. Stalled and trickling
// answers end when the server goes.
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tk_test {

class FaultServer {
  public:
    // The faulty answers, by path.
    static constexpr const char* kErrorStatus = "/fault/status";   // 500 with an error page
    static constexpr const char* kCutHalfWay = "/fault/cut";       // half the declared body
    static constexpr const char* kStall = "/fault/stall";          // headers, then silence
    static constexpr const char* kOversized = "/fault/oversized";  // kOversizedBytes, no length
    static constexpr const char* kOversizedDeclared = "/fault/oversized-declared";  // says 1 GiB
    static constexpr const char* kRedirectLoop = "/fault/redirect-loop";            // 302 to itself
    static constexpr const char* kRedirectToFile = "/fault/redirect-file";  // 302 to file:///
    static constexpr const char* kTrickle = "/fault/trickle";               // one byte every 200 ms
    static constexpr const char* kNotGzip = "/fault/not-gzip";    // says gzip, is plain text
    static constexpr const char* kNotPicture = "/fault/not-png";  // says image/png, is HTML
    static constexpr const char* kEcho = "/echo";  // POST: answers with the request's body
    static constexpr std::size_t kOversizedBytes = 4u * 1024 * 1024;
    static constexpr std::size_t kCutDeclaredBytes = 100000;

    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url(std::string_view path) const;

    // Answers GET `path` with 200 and `body` (replacing an earlier answer or redirect).
    void serve(const std::string& path, std::string body,
               std::string contentType = "application/octet-stream");
    // Answers GET `path` with a 302 to `target` (a path of this server or any URL), replacing
    // an earlier answer.
    void serveRedirect(const std::string& path, std::string target);
    // Requests that reached the server, for one path or for all.
    int hits(const std::string& path) const;
    int totalHits() const;

    // Lets stalled and trickling answers end (the destructor does too).
    void release();

  private:
    struct Served {
        std::string body;
        std::string contentType;
    };
    void routes();
    // Waits up to `seconds` or until released; true when released.
    bool waitForRelease(double seconds);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    std::map<std::string, Served> served_;
    std::map<std::string, std::string> redirects_;
    std::map<std::string, int> hits_;
};

// The faults every download must come through, for tables of cases.
struct Fault {
    const char* name;
    const char* path;
};
const std::vector<Fault>& downloadFaults();

}  // namespace tk_test
