/*
 * Reads the plug-in script as JSON lines and turns it into actions in time order. The file is read
 * whole, then split into lines; each line that is not blank is checked for depth, parsed and given
 * to readLine, which checks its shape and adds to the result. The first bad line stops the reading
 * with its place in the message, and the result then keeps what earlier lines added.
 */
#include "runner/plugin_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/json_depth.h"

namespace {

using Kind = platform_plugin::PluginScriptLine::Kind;

// One line's action, or a message.
bool readLine(const nlohmann::json& j, PluginScript& out, std::string& problem) {
    // Handled before the time check, since this line carries no t. The size test refuses any other
    // key beside it.
    if (j.contains("web_view")) {
        if (!j["web_view"].is_boolean() || j.size() != 1) {
            problem = "web_view stands alone, true or false";
            return false;
        }
        out.webView = j["web_view"].get<bool>();
        return true;
    }
    if (!j.contains("t") || !j["t"].is_number() || !(j["t"].get<double>() >= 0.0) ||
        !std::isfinite(j["t"].get<double>())) {
        problem = "needs a game time t of 0 or more";
        return false;
    }
    platform_plugin::PluginScriptLine line;
    line.t = j["t"].get<double>();
    int actions = 0;
    for (const char* key : {"tap", "link", "redirect", "back"}) actions += j.contains(key) ? 1 : 0;
    // Two keys in all, t and one action, so an unknown or misspelt extra key is refused: {"t": 1,
    // "tap": "Ok", "x": 2} has three.
    if (actions != 1 || j.size() != 2) {
        problem = "needs t and one of tap, link, redirect, back";
        return false;
    }
    if (j.contains("back")) {
        if (!j["back"].is_boolean() || !j["back"].get<bool>()) {
            problem = "back must be true";
            return false;
        }
        line.kind = Kind::Back;
    } else {
        const char* key = j.contains("tap") ? "tap" : j.contains("link") ? "link" : "redirect";
        if (!j[key].is_string() || j[key].get<std::string>().empty()) {
            problem = std::string(key) + " needs a text";
            return false;
        }
        line.text = j[key].get<std::string>();
        // A link and a redirect are both navigations; only byUser tells them apart.
        line.kind = std::string_view(key) == "tap" ? Kind::Answer : Kind::Navigation;
        line.byUser = std::string_view(key) != "redirect";
    }
    out.lines.push_back(std::move(line));
    return true;
}

}  // namespace

bool parsePluginScript(const std::string& text, const std::string& name, PluginScript& out,
                       std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank lines too, so the number in a message matches the line in an editor.
        ++number;
        // The \r matters because the file is opened in binary mode, where a blank line with
        // Windows line ends still holds one.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        // Measured on the raw text, so a line nested too deep never reaches the parser.
        if (engine::jsonNestingDepth(line) > engine::kMaxJsonDepth) {
            error =
                where + "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
            return false;
        }
        // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = where + "not a JSON object";
            return false;
        }
        std::string problem;
        if (!readLine(j, out, problem)) {
            error = where + problem;
            return false;
        }
    }
    // Stable, so actions with the same t keep their order in the file.
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [](const auto& a, const auto& b) { return a.t < b.t; });
    return true;
}

bool readPluginScript(const std::filesystem::path& file, PluginScript& out, std::string& error) {
    std::error_code ec;
    // On some systems a folder opens like a file and fails only when read, so it is refused by
    // name here. A missing path is no folder and fails at the open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = "plug-in script " + file.string() + " is a folder";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read plug-in script " + file.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parsePluginScript(text.str(), file.string(), out, error);
}
