// Web requests over libcurl against a loopback server with faults: every request hears back
// exactly once, inside poll() on the calling thread, with an error for every fault.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/curl_web_requests.h"
#include "platform/sdl/picture_decoder.h"
#include "tests/support/fault_server.h"
#include "tests/support/quick_curl_limits.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::WebRequest;
using engine::WebResponse;
using platform_curl::CurlLimits;
using platform_curl::CurlWebRequests;
using tk_test::FaultServer;

// Drives CurlWebRequests against a local server that can misbehave on demand. Client sends
// requests, polls until none is pending and keeps an Outcome for each one sent through it,
// recording how often, on which thread and when it was answered. Tests send first, call
// finishAll(), and only then read the outcomes. The decoder made here is handed to each Client, so
// picture requests go through the real decoding code with a small size limit.
platform_curl::ImageDecoder pictureDecoder() {
    return [](const std::vector<std::uint8_t>& bytes, engine::WebImage& out, std::string& error) {
        // The limit of 64 by 64 lets the tiny 2 by 1 picture through and is easily exceeded by the
        // one with the enlarged header.
        return frontend::decodePicture(bytes, frontend::PictureLimits{64, 64}, out, error);
    };
}

// Filled by the callbacks while polling. The two flags only ever go from false to true, so one bad
// delivery stays visible after later good ones.
struct Outcome {
    int completions = 0;
    int progressCalls = 0;
    bool onOtherThread = false;
    bool outsidePoll = false;
    WebResponse response;
};

// Polls like a frame loop until every request sent has been answered.
class Client {
  public:
    explicit Client(CurlLimits limits = tk_test::quickCurlLimits())
        : web_(limits, pictureDecoder()) {}

    Outcome& send(WebRequest request) {
        // Each Outcome has its own allocation because the callbacks keep its address and callers
        // hold a reference. Stored directly in the vector, it would move when a later send() makes
        // the vector grow.
        outcomes_.push_back(std::make_unique<Outcome>());
        Outcome* out = outcomes_.back().get();
        // Remembers the sending thread, since completions must arrive on that same thread.
        const auto caller = std::this_thread::get_id();
        web_.send(
            std::move(request),
            [this, out, caller](const WebResponse& r) {
                ++out->completions;
                out->onOtherThread |= std::this_thread::get_id() != caller;
                out->outsidePoll |= !polling_;
                out->response = r;
            },
            [out](const engine::WebProgress&) { ++out->progressCalls; });
        return *out;
    }
    // The extra poll after the last answer gives a wrong second delivery the chance to show up in
    // `completions`.
    void finishAll() {
        while (web_.pending() > 0) pollOnce();
        pollOnce();  // nothing more may arrive
    }
    void pollOnce() {
        // True only while poll() runs, so a completion that sees it false was delivered from
        // somewhere else, such as from inside send().
        polling_ = true;
        web_.poll();
        polling_ = false;
        // Gives the transfers time to move on and keeps the loop from spinning at full speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CurlWebRequests& web() { return web_; }

  private:
    CurlWebRequests web_;
    std::vector<std::unique_ptr<Outcome>> outcomes_;
    bool polling_ = false;
};

// The delivery rule for successes and failures alike: one answer, on the sending thread, during a
// poll.
void expectDeliveredOnce(const Outcome& out) {
    EXPECT_EQ(out.completions, 1);
    EXPECT_FALSE(out.onOtherThread);
    EXPECT_FALSE(out.outsidePoll);
}

// A 2x1 PNG: one red and one transparent pixel.
std::vector<std::uint8_t> tinyPng() {
    return {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
            0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
            0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
            0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
            0x44, 0x0c, 0x0c, 0x00, 0x0c, 0xfc, 0x01, 0xff, 0x5c, 0xfd, 0x14, 0x95,
            0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}

std::string asText(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

// All the faults are sent before the first poll, so they are in progress together and one must not
// disturb the answer to another.
TEST(CurlWebRequests, EveryFaultEndsInOneErrorAndNoBody) {
    FaultServer server;
    ASSERT_TRUE(server.running());
    Client client;
    std::vector<std::pair<std::string, Outcome*>> sent;
    for (const tk_test::Fault& fault : tk_test::downloadFaults()) {
        sent.emplace_back(fault.name, &client.send(WebRequest::get(server.url(fault.path))));
    }
    client.finishAll();
    for (const auto& [name, out] : sent) {
        SCOPED_TRACE(name);
        expectDeliveredOnce(*out);
        EXPECT_FALSE(out->response.succeeded());
        EXPECT_FALSE(out->response.error.empty());
    }
}

TEST(CurlWebRequests, FaultsReportWhatWentWrong) {
    FaultServer server;
    Client client;
    struct Case {
        const char* path;
        const char* errorHas;
        long status;
    };
    // An oversized body still reports status 200, because the server had answered properly before
    // the size limit ended the transfer. The limit in the text, 262144 bytes, is 256 * 1024.
    const Case cases[] = {
        {FaultServer::kErrorStatus, "HTTP 500", 500},
        {FaultServer::kOversized, "larger than 262144 bytes", 200},
        {FaultServer::kOversizedDeclared, "larger than 262144 bytes", 200},
        {"/missing", "HTTP 404", 404},
    };
    std::vector<Outcome*> outs;
    for (const Case& c : cases) outs.push_back(&client.send(WebRequest::get(server.url(c.path))));
    client.finishAll();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_NE(outs[i]->response.error.find(cases[i].errorHas), std::string::npos)
            << outs[i]->response.error;
        EXPECT_EQ(outs[i]->response.status, cases[i].status);
    }
}

// Three kinds of request share one result form: a file read also reports status 200, so callers
// need no special case for it.
TEST(CurlWebRequests, FetchesServedBodiesFilesAndForms) {
    FaultServer server;
    server.serve("/feed.xml", "<feed>three trains</feed>", "text/xml");
    tk_test::TempDir dir("tk-curl");
    dir.write("cache/doc.txt", "cached copy");
    Client client;
    Outcome& http = client.send(WebRequest::get(server.url("/feed.xml")));
    Outcome& file = client.send(WebRequest::get("file://" + (dir / "cache/doc.txt").string()));
    Outcome& post = client.send(
        WebRequest::postForm(server.url(FaultServer::kEcho), {{"userID", "a b&c"}, {"os", "x"}}));
    client.finishAll();
    for (const Outcome* out : {&http, &file, &post}) {
        expectDeliveredOnce(*out);
        EXPECT_TRUE(out->response.succeeded()) << out->response.error;
        EXPECT_EQ(out->response.status, 200);
    }
    EXPECT_EQ(asText(http.response.bytes), "<feed>three trains</feed>");
    EXPECT_GT(http.progressCalls, 0);
    EXPECT_EQ(asText(file.response.bytes), "cached copy");
    // Form values are percent-encoded, so the space becomes %20 and the & inside the value %26.
    // The plain & is left to separate the pairs, which keep their given order.
    EXPECT_EQ(asText(post.response.bytes), "userID=a%20b%26c&os=x");
}

// From /hop3 the way is hop2, hop1, here: three redirects, just within the limit. From /hop4 it
// takes four, so that request fails, and /here is reached only once.
TEST(CurlWebRequests, FollowsAFewRedirectsButNoMore) {
    FaultServer server;
    server.serve("/here", "arrived");
    server.serveRedirect("/hop1", "/here");
    server.serveRedirect("/hop2", "/hop1");
    server.serveRedirect("/hop3", "/hop2");
    server.serveRedirect("/hop4", "/hop3");  // one more than the limit of 3
    Client client;
    Outcome& within = client.send(WebRequest::get(server.url("/hop3")));
    Outcome& beyond = client.send(WebRequest::get(server.url("/hop4")));
    client.finishAll();
    EXPECT_TRUE(within.response.succeeded()) << within.response.error;
    EXPECT_EQ(asText(within.response.bytes), "arrived");
    EXPECT_FALSE(beyond.response.succeeded());
    EXPECT_EQ(server.hits("/here"), 1);
}

// A bad address is answered like any other failure, through the callback during a poll and not
// from within send(). The server runs only to show that none of these requests reached it.
TEST(CurlWebRequests, BadAddressesFailCleanly) {
    FaultServer server;
    tk_test::TempDir dir("tk-curl");
    Client client;
    const std::string cases[] = {
        "file://" + (dir / "absent.txt").string(),  // missing file
        "http://[::1",                              // malformed
        "gopher://127.0.0.1/",                      // unknown scheme
        "ftp://127.0.0.1/",                         // not one we take
        "",                                         // nothing
        "no scheme at all",
    };
    std::vector<Outcome*> outs;
    for (const std::string& url : cases) outs.push_back(&client.send(WebRequest::get(url)));
    client.finishAll();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i]);
        expectDeliveredOnce(*outs[i]);
        EXPECT_FALSE(outs[i]->response.error.empty());
    }
    EXPECT_EQ(server.totalHits(), 0);
}

TEST(CurlWebRequests, OfflineMakesNoConnectionButReadsFiles) {
    FaultServer server;
    server.serve("/a", "online");
    tk_test::TempDir dir("tk-curl");
    dir.write("a.txt", "local");
    CurlLimits limits = tk_test::quickCurlLimits();
    // Refuses connections but not file addresses, so locally stored content can still be read.
    limits.networkAllowed = false;
    Client client(limits);
    Outcome& http = client.send(WebRequest::get(server.url("/a")));
    Outcome& file = client.send(WebRequest::get("file://" + (dir / "a.txt").string()));
    client.finishAll();
    expectDeliveredOnce(http);
    EXPECT_EQ(http.response.error, CurlWebRequests::kOfflineError);
    EXPECT_TRUE(file.response.succeeded());
    EXPECT_EQ(server.totalHits(), 0);
}

TEST(CurlWebRequests, CancelledRequestsNeverCallBack) {
    FaultServer server;
    Client client;
    int called = 0;
    // Sent past the Client helper, because the test needs the id that cancel() takes.
    const auto id = client.web().send(WebRequest::get(server.url(FaultServer::kStall)),
                                      [&](const WebResponse&) { ++called; });
    Outcome& other = client.send(WebRequest::get(server.url(FaultServer::kErrorStatus)));
    client.web().cancel(id);
    client.web().cancel(id);  // twice: ignored
    // Returns only when nothing is pending, so a cancelled request must stop counting as pending
    // too.
    client.finishAll();
    EXPECT_EQ(called, 0);
    expectDeliveredOnce(other);
}

// The callback sends while poll() is still running. The new request must wait for a later poll, so
// a chain of requests cannot keep one poll busy.
TEST(CurlWebRequests, ARequestSentFromACallbackIsAnsweredInALaterPoll) {
    FaultServer server;
    server.serve("/one", "1");
    server.serve("/two", "2");
    Client client;
    // If the second answer never came, this would stay at -1 and the comparison at the end would
    // fail.
    int pollOfSecond = -1;
    int polls = 0;
    int pollOfFirst = -1;
    client.web().send(WebRequest::get(server.url("/one")), [&](const WebResponse&) {
        pollOfFirst = polls;
        client.web().send(WebRequest::get(server.url("/two")),
                          [&](const WebResponse&) { pollOfSecond = polls; });
    });
    while (client.web().pending() > 0) {
        // Counted up before polling, so that a callback reads the number of the poll it runs in.
        ++polls;
        client.pollOnce();
    }
    EXPECT_GT(pollOfSecond, pollOfFirst);
}

TEST(CurlWebRequests, DecodesPicturesWithinTheLimit) {
    FaultServer server;
    const auto png = tinyPng();
    server.serve("/thumb.png", std::string(png.begin(), png.end()), "image/png");
    // A header that claims 10000x10000: refused before anything is decoded.
    std::vector<std::uint8_t> huge = png;
    // Bytes 16 to 19 of a PNG hold the width, highest byte first: 0x00002710 is 10000, far above
    // the decoder's 64.
    huge[16] = 0;
    huge[17] = 0;
    huge[18] = 0x27;
    huge[19] = 0x10;
    server.serve("/huge.png", std::string(huge.begin(), huge.end()), "image/png");
    Client client;
    WebRequest picture = WebRequest::get(server.url("/thumb.png"));
    picture.decodeImage = true;
    Outcome& good = client.send(picture);
    // The same request object is reused with a new address; send() took its own copy by value, so
    // the earlier request is not affected.
    picture.url = server.url("/huge.png");
    Outcome& tooBig = client.send(picture);
    picture.url = server.url(FaultServer::kNotPicture);
    Outcome& notPicture = client.send(picture);
    client.finishAll();

    ASSERT_TRUE(good.response.succeeded()) << good.response.error;
    EXPECT_EQ(good.response.image.width, 2);
    EXPECT_EQ(good.response.image.height, 1);
    // 2 by 1 pixels at 4 bytes each make 8. Index 3 is the alpha of the first pixel and index 7
    // that of the second.
    ASSERT_EQ(good.response.image.rgba.size(), 8u);
    EXPECT_EQ(good.response.image.rgba[0], 255);  // red
    EXPECT_EQ(good.response.image.rgba[3], 255);  // opaque
    EXPECT_EQ(good.response.image.rgba[7], 0);    // transparent
    EXPECT_NE(tooBig.response.error.find("over the limit"), std::string::npos)
        << tooBig.response.error;
    EXPECT_NE(notPicture.response.error.find("not a PNG or JPEG"), std::string::npos)
        << notPicture.response.error;
    EXPECT_TRUE(notPicture.response.image.rgba.empty());
}

// Destroys the object while one request stalls and another trickles. Neither callback may run,
// neither during the poll nor from the destructor.
TEST(CurlWebRequests, GoingAwayWithTransfersInFlightIsClean) {
    FaultServer server;
    // Lives outside the inner block because the callbacks refer to it and it is read after the web
    // object is gone.
    int called = 0;
    {
        CurlWebRequests web(tk_test::quickCurlLimits());
        web.send(WebRequest::get(server.url(FaultServer::kStall)),
                 [&](const WebResponse&) { ++called; });
        web.send(WebRequest::get(server.url(FaultServer::kTrickle)),
                 [&](const WebResponse&) { ++called; });
        web.poll();
    }
    EXPECT_EQ(called, 0);
}

}  // namespace
