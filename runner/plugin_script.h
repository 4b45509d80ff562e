#pragma once
// The scripted plug-in's answers for a headless run (--plugin-script FILE), JSON lines:
//   {"t": 2.5, "tap": "Ok"}             tap the button "Ok" of the oldest open native dialog
//   {"t": 4, "link": "http://..."}      the user taps a link to that address in the web view
//   {"t": 4, "redirect": "http://..."}  the page goes there by itself (a redirect, a script)
//   {"t": 6, "back": true}              the user leaves the web view with the back gesture
//   {"web_view": false}                 a device without a web view (any line, no "t")
// t is game time in seconds.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/plugin/scripted_plugin.h"

struct PluginScript {
    std::vector<platform_plugin::PluginScriptLine> lines;  // in time order
    bool webView = true;
};

// False with a message naming the line on a bad file.
bool readPluginScript(const std::filesystem::path& file, PluginScript& out, std::string& error);
// The same for text already read (`name` names it in messages).
bool parsePluginScript(const std::string& text, const std::string& name, PluginScript& out,
                       std::string& error);
