/*
 * Plays a run without a window and turns its result into an exit code. runMain sends the parsed
 * options either to the window runner or to runHeadless, which sets up the record, scripts,
 * settings, network and screenshots, hands them to the engine through its platform and then steps
 * a fixed number of frames. In each frame the record's clock is set first, then input is queued,
 * then the engine steps and the record closes the frame. What the platform points to are locals
 * declared before the engine, so they outlive it. Failures before the loop end the run at once;
 * later ones are collected into the status.
 */
#include "runner/headless_runner.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "framework/norrik_plugin_config.h"
#include "platform/ffmpeg_loader/lazy_video_backend.h"
#include "platform/plugin/plugin_host_bridge.h"
#include "platform/plugin/scripted_plugin.h"
#include "runner/autoplay.h"
#include "runner/dialog_preview.h"
#include "runner/first_frame_stamp.h"
#include "runner/game_start.h"
#include "runner/input_script.h"
#include "runner/monkey.h"
#include "runner/network_services.h"
#include "runner/plugin_script.h"
#include "runner/run_record.h"
#include "runner/screenshot.h"
#include "runner/web_page_preview.h"
#include "runner/window_runner.h"

namespace {

// Game time, not real time, for a run given neither frames nor seconds: a frame time of 0.02 makes
// it 3000 frames.
constexpr double kDefaultSeconds = 60.0;

void printMonkeySummary(const Monkey& monkey, std::ostream& out) {
    const Monkey::Counts& c = monkey.counts();
    out << "  monkey: " << c.taps << " taps, " << c.drags << " drags, " << c.multiPresses
        << " multi-finger presses, " << c.guidedSpells << " guided spells\n";
    out << "  resident memory (KiB) by game minute:";
    // Integer division rounds down to whole KiB: 1050000 bytes print as 1025.
    for (const long long bytes : monkey.residentByMinute()) out << " " << bytes / 1024;
    out << "\n";
}

}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Videos decode headless too (by game time), so the splash plays as in a window. Its module
    // loads first of all, beside everything below: the splash's first picture waits for it.
    platform_video::LazyVideoBackend video(/*waitWhenAsked=*/true);
    std::filesystem::path contentDir;
    if (!prepareGame(options, contentDir, err)) return kExitBadContent;

    // Declared ahead of the network and the engine so that it outlives both: the network's tracers
    // keep a reference to it.
    RunRecord record;
    std::string error;
    if (!record.openTrace(options, error)) {
        err << "tiddlekin-train: " << error << "\n";
        return kExitBadArguments;
    }
    record.start("headless", options.seed);
    std::vector<ScriptedPointer> script;
    if (!options.inputFile.empty() && !readInputScript(options.inputFile, script, error)) {
        err << "tiddlekin-train: " << error << "\n";
        return kExitBadArguments;
    }
    PluginScript pluginScript;
    if (!options.pluginScript.empty() &&
        !readPluginScript(options.pluginScript, pluginScript, error)) {
        err << "tiddlekin-train: " << error << "\n";
        return kExitBadArguments;
    }

    const engine::EngineConfig config =
        engineConfigFor(options, contentDir, options.screenWidth, options.screenHeight);
    // The settings below are loaded from the device's data path rather than the options' one,
    // which may be empty where the device falls back to a folder of its own.
    platform_desktop::DesktopDeviceFacts device = deviceFactsFor(config, options.offline);
    // The framework's settings first: the network limits come from them.
    NorrikPlugin::NorrikPluginConfig::load(device.persistentDataPath());
    // The null opener means there is no system browser to pass URLs to. The decoder copies its
    // size limits at this point, so this line cannot move above the load.
    RunNetwork network(options.offline, record, nullptr, pictureDecoderFromSettings());
    // Drawn only in the frames that are pictured; otherwise nothing is drawn at all.
    ScreenshotSchedule screenshots(options.screenshots, config.screenWidth, config.screenHeight,
                                   contentDir);
    if (!screenshots.start(error)) {
        err << "tiddlekin-train: no screenshots: " << error << "\n";
        return kExitOutputLost;
    }
    // With a plug-in script, a scripted native plug-in answers the framework's dialogs and web
    // view; without one there is no native side.
    std::optional<platform_plugin::ScriptedPlugin> scriptedPlugin;
    // Declared after the plug-in it is built on, so it is destroyed first. Both are filled in
    // place and not moved again, which keeps the pointer given to the platform valid.
    std::optional<platform_plugin::PluginHostBridge> pluginBridge;
    if (!options.pluginScript.empty()) {
        scriptedPlugin.emplace(std::move(pluginScript.lines), pluginScript.webView);
        pluginBridge.emplace(*scriptedPlugin);
    }
    engine::Platform platform;
    if (pluginBridge) platform.bridge = &*pluginBridge;
    platform.device = &device;
    platform.video = &video;
    platform.web = network.web();
    platform.urls = network.urls();
    if (screenshots.drawing()) platform.drawing = &screenshots;
    engine::Engine e(config, platform);
    record.follow(e);
    if (!loadFirstScene(e, options, err)) return kExitBadContent;
    if (!options.dialog.empty()) openDialogPreview(e, options.dialog);
    if (!options.webPage.empty()) openWebPagePreview(e, options.webPage);

    const double frameTime = e.config().frameTime;
    // A frame count beats a number of seconds. Rounding matters because the quotient can land just
    // under a whole number: 0.3 / 0.1 is 2.9999999999999996, which a plain cast would cut to 2
    // frames instead of 3. A count of zero or less skips the loop.
    const long long frames =
        options.frames ? *options.frames
                       : static_cast<long long>(
                             std::llround(options.seconds.value_or(kDefaultSeconds) / frameTime));
    std::size_t nextInput = 0;
    std::optional<Autoplay> autoplay;
    // At most one of the two players exists: playsAutomatically() is false for a monkey run, since
    // Monkey has an Autoplay of its own. Both take the run's seed, so a run can be repeated.
    if (options.playsAutomatically()) autoplay.emplace(options.seed);
    std::optional<Monkey> monkey;
    if (options.monkey) monkey.emplace(options.seed);
    for (long long frame = 1; frame <= frames; ++frame) {
        // The time this frame will have, worked out ahead because input and trace lines need it
        // before step() runs. With a frame time of 0.02, frame 1 is at 0 and frame 2 at 0.02.
        const double now = frame == 1 ? 0.0 : e.time().time + frameTime;
        record.beginFrame(now, frame);
        // Queues everything due by now, so several entries can fall in one frame; this relies on
        // the script being in time order. The slack absorbs rounding in the summed time: eight
        // steps of 0.1 give 0.7999999999999999, and an entry at 0.8 would otherwise come a frame
        // late. Entries later than the last frame are not queued.
        while (nextInput < script.size() && script[nextInput].t <= now + 1e-9) {
            e.input().queue(script[nextInput++].input);
        }
        if (autoplay) autoplay->beforeFrame(e, now);
        if (monkey) monkey->beforeFrame(e, now);
        // Moved on before the step, so that answers due by now are given ahead of this frame's
        // game code.
        if (scriptedPlugin) scriptedPlugin->advance(now);
        e.step();
        stampFirstFrame();
        // Nothing of the network is needed before the first picture.
        if (frame == 1) network.start();
        record.endFrame(e, frame);
    }

    // Quiet drops only this summary; the problems below still go to err.
    if (!options.quiet) {
        out << "Tiddlekin Train headless run\n";
        out << "  scenes visited: ";
        for (std::size_t k = 0; k < record.scenes().size(); ++k) {
            out << (k ? ", " : "") << record.scenes()[k];
        }
        out << "\n  game time: " << e.time().time << " s\n";
        out << "  frames: " << e.time().frameCount << "\n";
        out << "  analytics events:";
        if (record.analytics().empty()) out << " none";
        out << "\n";
        for (const auto& [name, count] : record.analytics()) {
            out << "    " << name << ": " << count << "\n";
        }
        out << "  objects alive: " << e.objectCount() << "\n";
        if (monkey) printMonkeySummary(*monkey, out);
        for (const auto& shot : screenshots.taken()) {
            out << "  screenshot at " << shot.time << " s: " << shot.file.string() << "\n";
        }
    }
    for (const std::string& problem : screenshots.problems()) {
        err << "tiddlekin-train: " << problem << "\n";
    }
    // The first failure found decides the exit code, though each one is reported. Refused
    // placements together with a lost trace print both lines and return kExitBadContent.
    int status = kExitOk;
    if (e.refusedPlacements() > 0) {
        err << "tiddlekin-train: bad content: " << e.refusedPlacements()
            << " placements of template copies refused (copies placing copies of "
               "themselves)\n";
        status = kExitBadContent;
    }
    // Closing tells whether the whole trace was written, so it has to follow the last frame.
    if (!record.finishTrace(error)) {
        err << "tiddlekin-train: " << error << "\n";
        if (status == kExitOk) status = kExitOutputLost;
    }
    // Nothing is printed here, since the screenshots' problems were listed above.
    if (screenshots.lostAny() && status == kExitOk) status = kExitOutputLost;
    return status;
}

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseOptions(args);
    // Help is checked before the options, because a request for it is a success and goes to out,
    // while a parse error prints the same usage on err and returns kExitBadArguments.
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
