/*
 * Hands out shared, read-only controllers through two caches. The first is keyed by name and
 * answers without touching the disk until recheckControllerFiles() makes its entries stale; the
 * second is keyed by file path and keeps the parsed result for a given write time. A load falls
 * through from the first to the second and then to the file, and refreshes both on the way back.
 * Holders of an older controller keep it alive through their own pointer.
 */
#include "engine/animation/controller_store.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "engine/log.h"

namespace engine::animation {
namespace {

// A null result is stored like a good one, so a bad file is parsed and logged once per write time.
struct Entry {
    std::filesystem::file_time_type written;
    std::shared_ptr<const AnimatorController> controller;  // null: the file was bad
};

// Main thread only, like every other content read.
std::map<std::string, Entry>& cache() {
    static std::map<std::string, Entry> entries;
    return entries;
}

// The last answer per controller name, valid until the next recheck, and its file, so that a
// recheck needs no new path: found and checked without allocating.
struct Recent {
    std::filesystem::path contentDir;
    std::filesystem::path file;
    std::filesystem::file_time_type written;
    std::uint64_t checked = 0;
    std::shared_ptr<const AnimatorController> controller;
};
// Number of the current check round. An entry is fresh while its checked value equals this, so one
// increment makes them all stale.
std::uint64_t g_checks = 1;
std::map<std::string, Recent, std::less<>>& recent() {
    static std::map<std::string, Recent, std::less<>> entries;
    return entries;
}

std::shared_ptr<const AnimatorController> read(const std::filesystem::path& file,
                                               const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error(file.string() + ": no animator controller named \"" + name + "\"");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Text nested too deeply is not parsed and ends in the same error as broken JSON. The last
    // argument makes the parser return a discarded value instead of throwing.
    const auto j = jsonNestingDepth(text.str()) > kMaxJsonDepth
                       ? nlohmann::json(nlohmann::json::value_t::discarded)
                       : nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        Log::error(file.string() + ": not valid JSON");
        return nullptr;
    }
    std::string error;
    auto controller = parseController(j, name, error);
    if (!controller) {
        Log::error(file.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<const AnimatorController>(std::move(*controller));
}

}  // namespace

std::shared_ptr<const AnimatorController> loadController(const std::filesystem::path& contentDir,
                                                         const std::string& name) {
    auto& known = recent();
    std::error_code ec;
    // An entry for the same name in another content directory does not count and is replaced
    // below.
    if (auto it = known.find(name); it != known.end() && it->second.contentDir == contentDir) {
        Recent& r = it->second;
        // The file time is read just for a stale entry. On failure the call gives a fixed minimum
        // time, so a file still missing matches its earlier absence and is not reported again.
        if (r.checked != g_checks && std::filesystem::last_write_time(r.file, ec) == r.written) {
            r.checked = g_checks;
        }
        if (r.checked == g_checks) return r.controller;
    }
    const auto file = contentDir / "animations" / (name + ".json");
    // Taken before the file is read: a write in between leaves the older time stored, and the next
    // recheck reads the file again.
    const auto written = std::filesystem::last_write_time(file, ec);
    auto& entries = cache();
    const auto key = file.lexically_normal().string();
    std::shared_ptr<const AnimatorController> controller;
    if (auto it = entries.find(key); it != entries.end() && it->second.written == written) {
        controller = it->second.controller;
    } else {
        controller = read(file, name);
        entries[key] = {written, controller};
    }
    known[name] = {contentDir, file, written, g_checks, controller};
    return controller;
}

// Touches no file itself.
void recheckControllerFiles() {
    ++g_checks;
}

}  // namespace engine::animation
