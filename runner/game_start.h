#pragma once
// Start-up steps that every run of the game shares, in a window or headless.
#include <filesystem>
#include <iosfwd>

#include "engine/engine.h"
#include "platform/curl_loader/curl_limits.h"
#include "platform/desktop/desktop_device_facts.h"
#include "runner/options.h"

// Puts the game-wide statics back to their values at program start (each run is a program run
// of its own, also when several run in one process), registers the game's components and finds
// the content folder (the option's, else next to the binary, else the source tree's). False
// with one line on `err` when there is none.
bool prepareGame(const RunOptions& options, std::filesystem::path& contentDir, std::ostream& err);

// The content folder used when none is given: next to the binary, else the source tree's.
std::filesystem::path defaultContentDir();

engine::EngineConfig engineConfigFor(const RunOptions& options,
                                     const std::filesystem::path& contentDir, int screenWidth,
                                     int screenHeight);

// The desktop's device facts for a run with `config`: its screen, development flag, data
// folder (else the XDG one) and the packaged-files folder of its content; not reachable when
// `offline`.
platform_desktop::DesktopDeviceFacts deviceFactsFor(const engine::EngineConfig& config,
                                                    bool offline = false);

// Decodes downloaded pictures through SDL_image (the SDL desktop module, loaded with the first
// picture) within the framework's picture size limit.
platform_curl::ImageDecoder pictureDecoderFromSettings();

// Checks the content and loads the named scene, or the first of the build list. False with
// one line on `err` naming the reason.
bool loadFirstScene(engine::Engine& e, const RunOptions& options, std::ostream& err);
