#pragma once
// What a run of the game records, in a window or headless: the trace (when one is asked for)
// and what the summary reports (scenes visited, analytics events by name).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "runner/options.h"
#include "runner/trace.h"

namespace engine {
class Engine;
}

class RunRecord {
  public:
    // Listens to the log and the analytics client from now on, so that lines written while the
    // engine starts are traced too.
    RunRecord();
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // Opens the options' trace file, if any. False with `error` when it cannot be written.
    bool openTrace(const RunOptions& options, std::string& error);

    // Writes the run's first line: {"ev": "run", "mode": "window" or "headless", "seed": N}.
    void start(std::string_view mode, std::uint64_t seed);
    // Follows the engine's scene loads, spawns and destructions. Call before the first scene
    // loads.
    void follow(engine::Engine& e);

    // Before a frame: the game time and number the lines written during it carry.
    void beginFrame(double t, long long frame) { trace_.setClock(t, frame); }
    // After a frame: a state line every --trace-state frames.
    void endFrame(engine::Engine& e, long long frame);

    // {"ev": "request", "method", "url", "status", "bytes", "outcome"} as a request ends.
    void request(const std::string& method, const std::string& url, long status, std::size_t bytes,
                 const std::string& outcome);
    // {"ev": "open_url", "url"} as the game opens a URL outside the app.
    void urlOpened(std::string_view url);
    // Closes the trace; false with `error` when some of it could not be written.
    bool finishTrace(std::string& error) { return trace_.close(error); }

    const std::vector<std::string>& scenes() const { return scenes_; }
    const std::map<std::string, int>& analytics() const { return analytics_; }

  private:
    void writeState(engine::Engine& e);

    Trace trace_;
    int stateEvery_ = 0;
    engine::Log::SinkId sink_{};
    engine::Vec3 lastBody_{0.f};
    std::vector<std::string> scenes_;
    std::map<std::string, int> analytics_;
};
