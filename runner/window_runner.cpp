#include "runner/window_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "framework/norrik_plugin_config.h"
#include "platform/ffmpeg_loader/lazy_video_backend.h"
#include "platform/sdl_loader/sdl_desktop_module.h"
#include "platform/sdl_mixer_loader/lazy_sound_backend.h"
#include "runner/autoplay.h"
#include "runner/first_frame_stamp.h"
#include "runner/game_start.h"
#include "runner/headless_runner.h"
#include "runner/network_services.h"
#include "runner/run_record.h"
#include "runner/web_page_preview.h"
#include "runner/window_plugin.h"

namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr double kTargetFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // after a stall the game slows rather than jumps
constexpr double kFallbackSeconds = 30.0;
constexpr double kFallbackShots[] = {1.0, 8.0, 16.0, 24.0};

// Shuts SDL down when the window mode ends (which also releases its desktop-bus connection).
struct SdlShutdown {
    platform_sdl::SdlDesktop* desktop;
    ~SdlShutdown() {
        if (desktop != nullptr) desktop->shutDown();
    }
};

platform_webkit::ScreenArea areaOf(const platform_sdl::DesktopWindow& window) {
    const platform_sdl::ScreenPlace p = window.place();
    return {p.x, p.y, p.width, p.height};
}

// The seed of a window run without --seed, from the clock. Every generator of the run follows
// from it (the per-call ones are drawn from the main generator), so a ride seen in a trace plays
// again with --seed.
std::uint64_t clockSeed() {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq mix{ticks & 0xffffffffu, ticks >> 32};
    std::uint32_t words[2];
    mix.generate(words, words + 2);
    // Kept below 2^53 so that the trace's JSON number reads back exactly everywhere.
    return ((static_cast<std::uint64_t>(words[0]) << 32) | words[1]) & ((1ull << 53) - 1);
}

}  // namespace

std::filesystem::path defaultScreenshotDir() {
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!ec && std::filesystem::is_directory(cwd / "build", ec)) return cwd / "build/screenshots";
    return std::filesystem::temp_directory_path(ec) / "tiddlekin-train-screenshots";
}

int runWithoutDisplay(const RunOptions& options, const std::filesystem::path& screenshotDir,
                      std::ostream& out, std::ostream& err) {
    RunOptions ride = options;
    ride.headless = true;
    ride.autoplay = true;
    if (ride.scene.empty()) ride.scene = "TrainS2";
    if (!ride.seconds && !ride.frames) ride.seconds = kFallbackSeconds;
    const double length = ride.seconds ? *ride.seconds : *ride.frames * (1.0 / 60.0);
    if (ride.screenshots.empty()) {
        for (double at : kFallbackShots) {
            if (at > length) break;
            const std::string name =
                ride.scene + "-" + std::to_string(static_cast<int>(at)) + "s.png";
            ride.screenshots.push_back({screenshotDir / name, at});
        }
    }
    const int code = runHeadless(ride, out, err);
    if (code == kExitOk && !ride.screenshots.empty()) {
        std::error_code ec;
        const auto shown =
            std::filesystem::absolute(ride.screenshots.front().file.parent_path(), ec);
        out << "screenshots written to " << (ec ? screenshotDir : shown).string() << "\n";
    }
    return code;
}

int runWindowed(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // The window needs SDL at once: its module loads here, on the main thread.
    platform_sdl::SdlDesktopModule& sdl = platform_sdl::desktopModule();
    platform_sdl::SdlDesktop* desktop = sdl.desktop();
    if (desktop == nullptr) {
        err << "tiddlekin-train: cannot open a window: the SDL desktop module "
            << TK_SDL_DESKTOP_MODULE_FILE << " cannot be used (" << sdl.why() << ")\n";
        return kExitNoWindow;
    }
    SdlShutdown shutdown{desktop};
    std::string why;
    if (!desktop->displayAvailable(why)) {
        out << "tiddlekin-train: no display (" << why
            << "); playing a short autoplay ride headless instead\n";
        return runWithoutDisplay(options, defaultScreenshotDir(), out, err);
    }

    std::filesystem::path contentDir;
    if (!prepareGame(options, contentDir, err)) return kExitBadContent;
    RunRecord record;
    std::string traceError;
    if (!record.openTrace(options, traceError)) {
        err << "tiddlekin-train: " << traceError << "\n";
        return kExitBadArguments;
    }
    // A new ride at every launch unless --seed asks for a given one; the trace names the seed.
    RunOptions seeded = options;
    if (!options.seedSet) seeded.seed = clockSeed();
    record.start("window", seeded.seed);

    platform_sdl::WindowSpec wo;
    if (options.screenSet) {
        wo.width = options.screenWidth;
        wo.height = options.screenHeight;
    } else {
        wo.width = kDefaultWidth;
        wo.height = kDefaultHeight;
    }
    wo.fullscreen = options.fullscreen;
    std::string error;
    auto window = desktop->openWindow(wo, contentDir, error);
    if (window == nullptr) {
        out << "tiddlekin-train: no window (" << error
            << "); playing a short autoplay ride headless instead\n";
        return runWithoutDisplay(options, defaultScreenshotDir(), out, err);
    }
    int outW = 0, outH = 0;
    window->outputSize(outW, outH);

    // Drawing on the window (its pictures made on a thread of their own, ahead of being seen),
    // sound through SDL2_mixer's module (TK_MUTE=1 mutes it), videos through FFmpeg's, the
    // desktop's facts; all outlive the engine.
    const engine::EngineConfig config = engineConfigFor(seeded, contentDir, outW, outH);
    // Loaded once the first frame is up; a sound asked for before then waits for it.
    platform_sound::LazySoundBackend sound(contentDir);
    // The splash waits frame by frame for FFmpeg's module, loaded once the first frame is up.
    platform_video::LazyVideoBackend video(/*waitWhenAsked=*/false, /*startNow=*/false);
    platform_desktop::DesktopDeviceFacts device = deviceFactsFor(config, options.offline);
    // The framework's settings first: the network limits come from them.
    NorrikPlugin::NorrikPluginConfig::load(device.persistentDataPath());
    const std::unique_ptr<engine::UrlOpener> systemUrls = desktop->urlOpener();
    RunNetwork network(options.offline, record, systemUrls.get(), pictureDecoderFromSettings());
    // The desktop's native plug-in (or the scripted one): dialogs and the web view over the game.
    WindowPlugin plugin;
    if (!plugin.start(options, traceError)) {
        err << "tiddlekin-train: " << traceError << "\n";
        return kExitBadArguments;
    }
    engine::Platform platform;
    platform.bridge = plugin.bridge();
    platform.drawing = &window->drawing();
    platform.sound = &sound;
    platform.video = &video;
    platform.device = &device;
    platform.web = network.web();
    platform.urls = network.urls();
    engine::Engine e(config, platform);
    record.follow(e);
    if (!loadFirstScene(e, options, err)) return kExitBadContent;
    if (!options.webPage.empty()) openWebPagePreview(e, options.webPage);

    const double limit = options.seconds ? *options.seconds : -1.0;
    // --autoplay: the stand-in child plays in the window too (demos, the sound check).
    std::optional<Autoplay> autoplay;
    if (options.autoplay) autoplay.emplace(seeded.seed);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool running = true;
    std::vector<std::string> shotProblems;
    std::vector<engine::PointerInput> pointers;
    while (running) {
        pointers.clear();
        const platform_sdl::WindowEvents events = window->poll(pointers);
        if (events.quit) running = false;
        if (events.resized) {
            window->outputSize(outW, outH);
            e.setScreenSize(outW, outH);
        }
        for (const engine::PointerInput& input : pointers) e.input().queue(input);
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        const float dt = static_cast<float>(std::clamp(elapsed, 0.001, kLongestFrame));
        const long long frame = e.time().frameCount + 1;
        const double at = frame == 1 ? 0.0 : e.time().time + dt;
        record.beginFrame(at, frame);
        if (autoplay) autoplay->beforeFrame(e, at);
        plugin.beforeFrame(at, areaOf(*window));
        e.step(dt);
        stampFirstFrame();
        if (frame == 1) {
            video.start();
            network.start();
            sound.start();
        }
        sound.adopt();
        record.endFrame(e, frame);
        plugin.afterFrame(e.time().time, areaOf(*window), shotProblems);
        if (limit > 0.0 && e.time().time >= limit) running = false;
        if (options.frames && frame >= *options.frames) running = false;
        // Without display sync, sleep off the rest of the frame. A renderer that claims sync
        // may still present at once (the software one on a virtual display): a frame back in
        // under half the display's period did not wait, and sleeps too.
        const double spent = std::chrono::duration<double>(Clock::now() - now).count();
        const double waitBelow = window->vsync() ? 0.5 * kTargetFrame : kTargetFrame;
        if (spent < waitBelow) {
            std::this_thread::sleep_for(std::chrono::milliseconds(
                static_cast<std::uint32_t>((kTargetFrame - spent) * 1000.0)));
        }
    }
    if (!options.quiet) {
        out << "Tiddlekin Train: played " << e.time().time << " s, " << e.time().frameCount
            << " frames\n";
    }
    for (const std::string& problem : shotProblems) err << "tiddlekin-train: " << problem << "\n";
    if (!record.finishTrace(traceError)) {
        err << "tiddlekin-train: " << traceError << "\n";
        return kExitOutputLost;
    }
    return shotProblems.empty() ? kExitOk : kExitOutputLost;
}
