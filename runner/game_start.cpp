/*
 * Takes a run from its parsed options to a loaded first scene. prepareGame settles the content
 * folder and hands it back by reference; engineConfigFor puts it into the engine's configuration,
 * and deviceFactsFor derives the device's facts from that configuration, so both describe the same
 * run. loadFirstScene comes last, because it needs an engine already built on them. Failures are
 * returned as false, and the caller picks the exit code.
 */
#include "runner/game_start.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "app/parent_settings.h"
#include "engine/asset_files.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "framework/norrik_plugin_config.h"
#include "platform/sdl_loader/sdl_desktop_module.h"

#ifndef TK_SOURCE_CONTENT_DIR
#define TK_SOURCE_CONTENT_DIR ""
#endif

namespace {

// Asks Linux's /proc for the binary's real path, so the answer does not depend on the working
// directory. An unreadable link gives an empty path instead of an exception.
std::filesystem::path executableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace

std::filesystem::path defaultContentDir() {
    const auto beside = executableDir() / "content";
    std::error_code ec;
    // The scenes folder is what identifies a content folder: for a binary /opt/game/run the test
    // is on /opt/game/content/scenes. A failed check counts as no, through ec, and the source
    // tree's folder is used.
    if (!beside.empty() && std::filesystem::is_directory(beside / "scenes", ec)) return beside;
    return TK_SOURCE_CONTENT_DIR;
}

bool prepareGame(const RunOptions& options, std::filesystem::path& contentDir, std::ostream& err) {
    GameStatics::resetAll();
    registerGameComponents(engine::content::ComponentRegistry::global());
    contentDir = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
    std::error_code ec;
    // A folder named in the options is never swapped for the default when it is missing; the run
    // fails and the message shows the path. Only its existence is checked here, its contents are
    // judged in loadFirstScene.
    if (contentDir.empty() || !std::filesystem::is_directory(contentDir, ec)) {
        err << "tiddlekin-train: content folder not found: '" << contentDir.string() << "'\n";
        return false;
    }
    return true;
}

// The screen size comes as arguments because a window run may open at another size than the one in
// the options.
engine::EngineConfig engineConfigFor(const RunOptions& options,
                                     const std::filesystem::path& contentDir, int screenWidth,
                                     int screenHeight) {
    engine::EngineConfig config;
    config.seed = options.seed;
    config.screenWidth = screenWidth;
    config.screenHeight = screenHeight;
    config.developmentBuild = options.developmentBuild;
    config.contentDir = contentDir;
    config.dataDir = options.dataDir;
    return config;
}

platform_desktop::DesktopDeviceFacts deviceFactsFor(const engine::EngineConfig& config,
                                                    bool offline) {
    engine::DeviceFactValues base;
    base.screen = {config.screenWidth, config.screenHeight};
    base.persistentDataPath = config.dataDir;
    base.streamingAssetsPath = engine::streamingAssetsFolder(config.contentDir);
    base.developmentBuild = config.developmentBuild;
    return platform_desktop::DesktopDeviceFacts(std::move(base), offline);
}

platform_curl::ImageDecoder pictureDecoderFromSettings() {
    // The limits are read here and copied into the decoder, so the settings must be loaded before
    // this call; a later change to them does not reach a decoder already made.
    const auto& n = NorrikPlugin::NorrikPluginConfig::values().network;
    // The SDL desktop module comes with the first picture: the request waits for it, so a run
    // decodes the same pictures at the same frames whenever it loads.
    return [width = n.maxPictureWidth, height = n.maxPictureHeight](
               const std::vector<std::uint8_t>& bytes, engine::WebImage& out, std::string& error) {
        return platform_sdl::decodePicture(bytes, width, height, out, error);
    };
}

bool loadFirstScene(engine::Engine& e, const RunOptions& options, std::ostream& err) {
    engine::content::ContentLibrary& content = *e.content();
    if (!content.ok()) {
        err << "tiddlekin-train: bad content: " << content.error() << "\n";
        return false;
    }
    // The grown-ups' volumes hold from the first sound on.
    parent_settings::applyStored(e);
    std::string scene = options.scene;
    if (scene.empty()) {
        if (content.buildList().empty()) {
            err << "tiddlekin-train: the build list names no scene\n";
            return false;
        }
        scene = content.buildList().front();
    }
    // The console waits for the outcome, so that a refused scene is one line on standard error
    // (ours, below) rather than the log's line and ours.
    using engine::Log;
    using engine::LogLevel;
    // The console's present setting is worked out by asking what it shows, to be put back after
    // the load. If warnings show but debug lines do not, level becomes Warning and enabled true.
    const bool enabled = Log::consoleShows(LogLevel::Error);
    const LogLevel level = Log::consoleShows(LogLevel::Debug)     ? LogLevel::Debug
                           : Log::consoleShows(LogLevel::Warning) ? LogLevel::Warning
                                                                  : LogLevel::Error;
    // Must exist before the load: with the console switched off, the capture is where the load's
    // lines are read from afterwards.
    engine::LogCapture capture;
    Log::setConsoleLevel(level, false);
    const bool loaded = e.scenes().loadSceneNow(scene);
    Log::setConsoleLevel(level, enabled);
    std::string reason;
    for (const auto& line : capture.lines()) {
        // After a successful load the held-back lines are printed late, filtered by the level the
        // console had. After a failed one they are dropped except for the reason.
        if (loaded && enabled && line.level >= level) {
            std::fprintf(stderr, "[%s] %s\n", std::string(engine::toString(line.level)).c_str(),
                         line.text.c_str());
        }
        // The last error wins: of two error lines, the second becomes the reason.
        if (line.level == LogLevel::Error) reason = line.text;
    }
    if (loaded) return true;
    // The scene manager's line already begins "Cannot load scene ...".
    if (reason.rfind("Cannot load scene", 0) == 0) {
        err << "tiddlekin-train: " << reason << "\n";
    } else {
        // Other errors need not name the scene, so it is added here. A load can also fail with no
        // error line captured, which leaves reason empty.
        err << "tiddlekin-train: cannot load scene '" << scene
            << "': " << (reason.empty() ? "unknown error" : reason) << "\n";
    }
    return false;
}
