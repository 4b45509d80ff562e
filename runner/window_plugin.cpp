/*
 * Sets up a scripted or a desktop plug-in behind one bridge, then serves it around each frame.
 * start comes first and fills at most one of the two plug-in optionals, which beforeFrame and
 * afterFrame test to choose their work. Screenshots are captured through the desktop plug-in's web
 * view, so a scripted run reports each due one as a problem.
 */
#include "runner/window_plugin.h"

#include <algorithm>

#include "runner/plugin_script.h"

bool WindowPlugin::start(const RunOptions& options, std::string& error) {
    shots_ = options.screenshots;
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const auto& a, const auto& b) { return a.at > b.at; });
    if (!options.pluginScript.empty()) {
        PluginScript script;
        if (!readPluginScript(options.pluginScript, script, error)) return false;
        scripted_.emplace(std::move(script.lines), script.webView);
        bridge_.emplace(*scripted_);
        return true;
    }
    // The window is open, so the display is there.
    desktop_.emplace(true);
    bridge_.emplace(*desktop_);
    return true;
}

void WindowPlugin::beforeFrame(double now, platform_webkit::ScreenArea window) {
    if (scripted_) scripted_->advance(now);
    if (desktop_) desktop_->placeOver(window);
}

void WindowPlugin::afterFrame(double now, platform_webkit::ScreenArea window,
                              std::vector<std::string>& problems) {
    // Latest last in shots_, taken from the back.
    while (!shots_.empty() && shots_.back().at <= now + 1e-9) {
        // Removed before the capture, so a failure is reported once and not retried every frame.
        const ScreenshotRequest shot = shots_.back();
        shots_.pop_back();
        std::string error;
        if (!desktop_ || !desktop_->webView().capture(window, shot.file, error)) {
            problems.push_back("no screenshot " + shot.file.string() + ": " +
                               (desktop_ ? error : std::string("no display capture")));
        }
    }
}
