#include "engine/animation/controller_store.h"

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

struct Entry {
    std::filesystem::file_time_type written;
    std::shared_ptr<const AnimatorController> controller;  // null: the file was bad
};

// Main thread only, like every other content read.
std::map<std::string, Entry>& cache() {
    static std::map<std::string, Entry> entries;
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
    const auto file = contentDir / "animations" / (name + ".json");
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    auto& entries = cache();
    const auto key = file.lexically_normal().string();
    if (auto it = entries.find(key); it != entries.end() && it->second.written == written) {
        return it->second.controller;
    }
    auto controller = read(file, name);
    entries[key] = {written, controller};
    return controller;
}

}  // namespace engine::animation
