// The desktop's web requests and libcurl's module: nothing loads before start() or the first
// request, which waits for it; once there it answers like the back-end itself. A module that is
// missing, not a module or not ours gives one line saying why, and every request fails offline
// in a later poll instead.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/platform/null_web_requests.h"
#include "platform/curl_loader/lazy_web_requests.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unusable_modules.h"

namespace {

using platform_curl::LazyWebRequests;

struct Answer {
    int calls = 0;
    engine::WebResponse response;
};

// Polls like a frame loop until the request has been answered.
void sendAndWait(LazyWebRequests& web, const std::string& url, Answer& answer) {
    web.send(engine::WebRequest::get(url), [&answer](const engine::WebResponse& r) {
        ++answer.calls;
        answer.response = r;
    });
    while (web.pending() > 0) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    web.poll();  // nothing more arrives
}

TEST(WebModule, LoadsWhenStartedOrAtTheFirstRequestAndAnswersFromIt) {
    tk_test::TempDir dir("web_module");
    dir.write("hello.txt", "hello");
    const std::string url = "file://" + (dir.path() / "hello.txt").string();
    for (const bool startFirst : {true, false}) {
        SCOPED_TRACE(startFirst ? "started after the first frame" : "loaded by the first request");
        engine::Log::setGameThread();
        engine::LogCapture log;
        LazyWebRequests web(platform_curl::CurlLimits{}, {});
        EXPECT_EQ(web.pending(), 0u);
        web.poll();  // before the module: nothing to deliver, nothing waits
        web.cancel(7);
        if (startFirst) {
            web.start();
            web.start();  // a second call changes nothing
        }
        Answer answer;
        sendAndWait(web, url, answer);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.response.succeeded()) << answer.response.error;
        EXPECT_EQ(answer.response.text(), "hello");
        EXPECT_TRUE(web.loaded());
        engine::Log::deliverQueued();
        EXPECT_EQ(log.count("cannot be used"), 0);
    }
}

TEST(WebModule, WithoutTheModuleOneLineSaysWhyAndRequestsFailOffline) {
    tk_test::TempDir dir("web_module_missing");
    const auto cases =
        tk_test::unusableModules(dir.path(), "libtk_curl_web.so",
                                 std::filesystem::path(TK_BINARY_DIR) / "libtk_ffmpeg_video.so",
                                 "tk_curl_make_web_requests");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::setGameThread();
        engine::LogCapture log;
        LazyWebRequests web(platform_curl::CurlLimits{}, {}, c.files);
        Answer first;
        sendAndWait(web, "http://127.0.0.1:1/feed.xml", first);
        Answer second;
        sendAndWait(web, "http://127.0.0.1:1/again.xml", second);
        EXPECT_FALSE(web.loaded());
        engine::Log::deliverQueued();  // the loader's line, written on its thread
        EXPECT_EQ(log.count("network: the web request module libtk_curl_web.so cannot be used"), 1)
            << "said once";
        EXPECT_TRUE(log.contains(c.why));
        for (const Answer* a : {&first, &second}) {
            EXPECT_EQ(a->calls, 1);
            EXPECT_EQ(a->response.error, engine::NullWebRequests::kError);
        }
    }
}

}  // namespace
