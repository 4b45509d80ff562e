/*
 * Reads pointer events from a text file with one JSON object per line, checking each line before
 * it is used, and leaves them sorted by time so that a run can play them with a single forward
 * index.
 */
#include "runner/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/json_depth.h"

// Events are appended to `out`, and those from lines before a bad one stay there when the result
// is false.
bool readInputScript(const std::filesystem::path& file, std::vector<ScriptedPointer>& out,
                     std::string& error) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux and then read like an empty file, so it is
    // refused by name first.
    if (std::filesystem::is_directory(file, ec)) {
        error = "input file " + file.string() + " is a folder";
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        error = "cannot read input file " + file.string();
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are skipped, so the number in a message matches the
        // one an editor shows.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto where = file.string() + ":" + std::to_string(number) + ": ";
        // Measured on the raw text, so a line nested too deeply never reaches the parser.
        if (engine::jsonNestingDepth(line) > engine::kMaxJsonDepth) {
            error =
                where + "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
            return false;
        }
        // With exceptions turned off, a syntax error comes back as a discarded value.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = where + "not a JSON object";
            return false;
        }
        // Each key is checked for presence before its type, because looking up a missing key in a
        // const object is not allowed.
        if (!j.contains("t") || !j["t"].is_number() || !j.contains("x") || !j["x"].is_number() ||
            !j.contains("y") || !j["y"].is_number() || !j.contains("type") ||
            !j["type"].is_string()) {
            error = where + "needs numbers t, x, y and a type";
            return false;
        }
        ScriptedPointer p;
        p.t = j["t"].get<double>();
        const std::string type = j["type"].get<std::string>();
        if (type == "down") {
            p.input.phase = engine::PointerPhase::Down;
        } else if (type == "move") {
            p.input.phase = engine::PointerPhase::Move;
        } else if (type == "up") {
            p.input.phase = engine::PointerPhase::Up;
        } else {
            error = where + "type must be down, move or up, got '" + type + "'";
            return false;
        }
        if (!(p.t >= 0)) {
            error = where + "t must not be negative";
            return false;
        }
        p.input.position = {j["x"].get<float>(), j["y"].get<float>()};
        out.push_back(p);
    }
    // The sort is stable, so events with equal times keep their file order: a down and an up both
    // at 1.0 stay a press followed by its release.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptedPointer& a, const ScriptedPointer& b) { return a.t < b.t; });
    return true;
}
