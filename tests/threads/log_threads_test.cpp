// Lines logged on the native plug-in's thread reach the log's sinks on the game thread only, at
// the start of the next frame, while the game thread keeps logging and attaching sinks.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

TEST(LogThreadsTest, OtherThreadsLinesReachTheSinksOnTheGameThreadNextFrame) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error, false);
    engine::Engine engine;
    engine::LogCapture capture;
    const std::thread::id game = std::this_thread::get_id();
    std::vector<std::thread::id> sinkThreads;
    const engine::Log::SinkId sink = engine::Log::addSink([&](engine::LogLevel, std::string_view) {
        sinkThreads.push_back(std::this_thread::get_id());
    });

    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&running, t] {
            for (int i = 0; i < kLines; ++i) {
                engine::Log::debug("plug-in " + std::to_string(t) + " line " + std::to_string(i));
            }
            --running;
        });
    }
    // The game thread goes on meanwhile: frames, its own lines, sinks coming and going.
    while (running > 0) {
        engine.step();
        engine::Log::debug("game line");
        engine::LogCapture passing;
    }
    for (auto& w : writers) w.join();
    engine.step();
    engine::Log::removeSink(sink);

    EXPECT_EQ(capture.count("plug-in "), kThreads * kLines) << "none lost, none twice";
    for (const auto& id : sinkThreads) ASSERT_EQ(id, game);
}

}  // namespace
