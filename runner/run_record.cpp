/*
 * Gathers what happens in a run into the trace and the summary's lists. Log lines and analytics
 * events arrive through listeners set at construction, engine events through the handlers set by
 * follow, and requests and opened URLs by direct calls. Lines carry the clock set by beginFrame,
 * so it must be called before the frame's work and endFrame after it.
 */
#include "runner/run_record.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/game_statics.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "framework/analytics/analytics_client.h"

// Both listeners hold this object's address, which is why it cannot be copied and why the
// destructor takes them off again.
RunRecord::RunRecord() {
    sink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view text) {
        trace_.write("log", {{"level", std::string(engine::toString(level))}, {"text", text}});
    });
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(
        [this](const std::string& name, const std::map<std::string, std::string>& params) {
            // Counted whether or not a trace was asked for, as the summary needs it.
            ++analytics_[name];
            nlohmann::ordered_json p = nlohmann::ordered_json::object();
            for (const auto& [k, v] : params) p[k] = v;
            trace_.write("analytics", {{"name", name}, {"params", p}});
        });
}

RunRecord::~RunRecord() {
    engine::Log::removeSink(sink_);
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
}

bool RunRecord::openTrace(const RunOptions& options, std::string& error) {
    stateEvery_ = options.traceStateEvery;
    std::error_code ec;
    // Compares the files themselves, so two spellings of one path are caught. With the error code,
    // a trace file that does not exist yet counts as different instead of throwing.
    if (!options.traceFile.empty() && !options.inputFile.empty() &&
        std::filesystem::equivalent(options.traceFile, options.inputFile, ec)) {
        error = "--trace " + options.traceFile.string() + " is the --input file; it would be " +
                "overwritten before it is read";
        return false;
    }
    // No trace file is a success, not an error.
    return options.traceFile.empty() || trace_.open(options.traceFile, error);
}

void RunRecord::start(std::string_view mode, std::uint64_t seed) {
    trace_.setClock(0.0, 1);
    trace_.write("run", {{"mode", mode}, {"seed", seed}});
}

// The handlers keep a pointer to this record, so it must live as long as the engine can call them.
void RunRecord::follow(engine::Engine& e) {
    e.events().sceneLoaded = [this](const std::string& name, int index) {
        // A scene loaded twice is listed twice, in load order.
        scenes_.push_back(name);
        trace_.write("scene", {{"name", name}, {"index", index}});
    };
    e.events().spawned = [this](const engine::GameObject& o) {
        const engine::Vec3 p = o.transform().position();
        trace_.write("spawn",
                     {{"name", o.name()}, {"x", traceNumber(p.x)}, {"y", traceNumber(p.y)}});
    };
    e.events().destroyed = [this](const engine::GameObject& o) {
        trace_.write("destroy", {{"name", o.name()}});
    };
}

void RunRecord::request(const std::string& method, const std::string& url, long status,
                        std::size_t bytes, const std::string& outcome) {
    trace_.write("request", {{"method", method},
                             {"url", url},
                             {"status", status},
                             {"bytes", bytes},
                             {"outcome", outcome}});
}

void RunRecord::urlOpened(std::string_view url) {
    trace_.write("open_url", {{"url", url}});
}

// The state is written before lastBody_ moves on, because writeState needs the previous position;
// the other order would make a speed worked out from positions 0. lastBody_ is updated on frames
// without a state line too, so the distance spans one frame and not stateEvery_ of them.
void RunRecord::endFrame(engine::Engine& e, long long frame) {
    if (stateEvery_ > 0 && frame % stateEvery_ == 0) writeState(e);
    if (engine::GameObject* body = e.findWithTag("body")) {
        lastBody_ = body->transform().position();
    }
}

void RunRecord::writeState(engine::Engine& e) {
    nlohmann::ordered_json state;
    // Without a main camera or a tagged body, their keys are left out of the line rather than
    // written as 0.
    if (const engine::Camera* cam = e.mainCamera()) {
        state["camera_x"] = traceNumber(cam->transform().position().x);
    }
    if (engine::GameObject* body = e.findWithTag("body")) {
        const engine::Vec3 p = body->transform().position();
        state["body_x"] = traceNumber(p.x);
        state["body_y"] = traceNumber(p.y);
        float speed = 0.f;
        if (const auto* rb = body->getComponent<engine::Rigidbody2D>()) {
            speed = rb->speed();
        } else {
            // Without a rigid body the speed comes from the sideways movement alone: from x 3.0 to
            // 3.2 in 0.02 s is 10 units a second.
            speed = std::abs(p.x - lastBody_.x) / e.time().deltaTime;
        }
        state["body_speed"] = traceNumber(speed);
    }
    state["objects"] = e.objectCount();
    GameStatics::addTraced(state);
    trace_.write("state", state);
}
