#pragma once
// Command line of the game binary.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A picture of the frame drawn at game time `at`, written as a PNG file.
struct ScreenshotRequest {
    std::filesystem::path file;
    double at = 0.0;
};

struct RunOptions {
    bool headless = false;
    std::string scene;  // empty: the first scene of the build list
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::uint64_t seed = 0;
    bool seedSet = false;  // --seed given (a window run draws its seed from the clock otherwise)
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    int screenWidth = 1920;
    int screenHeight = 1080;
    bool developmentBuild = false;
    bool offline = false;  // --offline: a device without network; no http(s) request is made
    std::filesystem::path inputFile;
    std::filesystem::path traceFile;
    int traceStateEvery = 0;
    bool autoplay = false;    // --autoplay: the stand-in child plays, also beside --input
    bool noAutoplay = false;  // --no-autoplay: nobody touches the screen
    bool monkey = false;      // --monkey: random presses between the stand-in child's spells

    // Headless runs play with the stand-in child unless scripted input is given or it is
    // turned off, so a ride reaches its end without any input file.
    bool playsAutomatically() const {
        return !monkey && (autoplay || (!noAutoplay && inputFile.empty()));
    }
    bool quiet = false;       // no summary
    bool fullscreen = false;  // window mode
    bool screenSet = false;   // --screen given (the window opens at 1280x720 otherwise)
    std::vector<ScreenshotRequest> screenshots;
    std::string dialog;                  // --dialog: a framework panel opened over the first scene
    std::filesystem::path pluginScript;  // --plugin-script: the scripted native plug-in
    std::string webPage;                 // --web-page: an address shown in the in-app web view
};

struct ParseResult {
    std::optional<RunOptions> options;
    std::string error;  // set when options is empty and help was not asked for
    bool help = false;
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();
