#include "runner/headless_runner.h"

#include <cmath>
#include <map>
#include <optional>
#include <ostream>

#include "app/game_components.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene_manager.h"
#include "framework/analytics/analytics_client.h"
#include "framework/norrik_plugin_config.h"
#include "runner/autoplay.h"
#include "runner/game_start.h"
#include "runner/game_state.h"
#include "runner/input_script.h"
#include "runner/screenshot.h"
#include "runner/trace.h"
#include "runner/window_runner.h"

namespace {

constexpr double kDefaultSeconds = 60.0;

// What the run has seen, for the summary.
struct RunRecord {
    std::vector<std::string> scenes;
    std::map<std::string, int> analytics;
};

void writeState(engine::Engine& e, Trace& trace, engine::Vec3& lastBody) {
    nlohmann::ordered_json state;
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
            speed = std::abs(p.x - lastBody.x) / e.time().deltaTime;
        }
        state["body_speed"] = traceNumber(speed);
    }
    addGameStatics(state);
    trace.write("state", state);
}

}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    resetGameStatics();
    std::filesystem::path contentDir;
    if (!prepareGame(options, contentDir, err)) return kExitBadContent;

    Trace trace;
    std::string error;
    if (!options.traceFile.empty() && !trace.open(options.traceFile, error)) {
        err << "tiddlekin-train: " << error << "\n";
        return kExitBadArguments;
    }
    std::vector<ScriptedPointer> script;
    if (!options.inputFile.empty() && !readInputScript(options.inputFile, script, error)) {
        err << "tiddlekin-train: " << error << "\n";
        return kExitBadArguments;
    }

    RunRecord record;
    const auto logSink = engine::Log::addSink([&](engine::LogLevel level, std::string_view text) {
        trace.write("log", {{"level", std::string(engine::toString(level))}, {"text", text}});
    });
    NorrikPlugin::Analytics::AnalyticsClient::setObserver(
        [&](const std::string& name, const std::map<std::string, std::string>& params) {
            ++record.analytics[name];
            nlohmann::ordered_json p = nlohmann::ordered_json::object();
            for (const auto& [k, v] : params) p[k] = v;
            trace.write("analytics", {{"name", name}, {"params", p}});
        });
    struct Cleanup {
        engine::Log::SinkId sink;
        ~Cleanup() {
            engine::Log::removeSink(sink);
            NorrikPlugin::Analytics::AnalyticsClient::setObserver(nullptr);
        }
    } cleanup{logSink};

    engine::Engine e(
        engineConfigFor(options, contentDir, options.screenWidth, options.screenHeight));
    NorrikPlugin::NorrikPluginConfig::load(e.persistentDataPath());

    e.events().sceneLoaded = [&](const std::string& name, int index) {
        record.scenes.push_back(name);
        trace.write("scene", {{"name", name}, {"index", index}});
    };
    e.events().spawned = [&](const engine::GameObject& o) {
        const engine::Vec3 p = o.transform().position();
        trace.write("spawn",
                    {{"name", o.name()}, {"x", traceNumber(p.x)}, {"y", traceNumber(p.y)}});
    };
    e.events().destroyed = [&](const engine::GameObject& o) {
        trace.write("destroy", {{"name", o.name()}});
    };

    trace.setClock(0.0, 1);
    if (!loadFirstScene(e, options, err)) return kExitBadContent;

    ScreenshotSchedule screenshots(e, options.screenshots);
    if (!screenshots.start(error)) {
        err << "tiddlekin-train: no screenshots: " << error << "\n";
    }

    const double frameTime = e.config().frameTime;
    const long long frames =
        options.frames ? *options.frames
                       : static_cast<long long>(
                             std::llround(options.seconds.value_or(kDefaultSeconds) / frameTime));
    std::size_t nextInput = 0;
    std::optional<Autoplay> autoplay;
    if (options.playsAutomatically()) autoplay.emplace(options.seed);
    engine::Vec3 lastBody{0.f};
    for (long long frame = 1; frame <= frames; ++frame) {
        const double now = frame == 1 ? 0.0 : e.time().time + frameTime;
        trace.setClock(now, frame);
        while (nextInput < script.size() && script[nextInput].t <= now + 1e-9) {
            e.input().queue(script[nextInput++].input);
        }
        if (autoplay) autoplay->beforeFrame(e, now);
        e.step();
        if (options.traceStateEvery > 0 && frame % options.traceStateEvery == 0) {
            writeState(e, trace, lastBody);
        }
        if (engine::GameObject* body = e.findWithTag("body")) {
            lastBody = body->transform().position();
        }
    }

    if (!options.quiet) {
        out << "Tiddlekin Train headless run\n";
        out << "  scenes visited: ";
        for (std::size_t k = 0; k < record.scenes.size(); ++k) {
            out << (k ? ", " : "") << record.scenes[k];
        }
        out << "\n  game time: " << e.time().time << " s\n";
        out << "  frames: " << e.time().frameCount << "\n";
        out << "  analytics events:";
        if (record.analytics.empty()) out << " none";
        out << "\n";
        for (const auto& [name, count] : record.analytics) {
            out << "    " << name << ": " << count << "\n";
        }
        out << "  objects alive: " << e.objectCount() << "\n";
        for (const auto& shot : screenshots.taken()) {
            out << "  screenshot at " << shot.time << " s: " << shot.file.string() << "\n";
        }
    }
    for (const std::string& problem : screenshots.problems()) {
        err << "tiddlekin-train: " << problem << "\n";
    }
    return kExitOk;
}

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseOptions(args);
    if (parsed.help) {
        out << usage();
        return kExitOk;
    }
    if (!parsed.options) {
        err << "tiddlekin-train: " << parsed.error << "\n" << usage();
        return kExitBadArguments;
    }
    RunOptions options = *parsed.options;
    if (!options.headless) return runWindowed(options, out, err);
    return runHeadless(options, out, err);
}
