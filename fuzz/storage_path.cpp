// Paths into the persistent data folder come from outside (feed entries, bundle names, cache
// keys): one that is accepted always lands inside the folder, and a file URL made from it
// carries no character that could end or change the URL.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/utilities.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine* const engine = [] {
        engine::Log::setConsoleLevel(engine::LogLevel::Error, false);
        engine::EngineConfig config;
        config.dataDir = "/nonexistent/fuzz-data";
        return new engine::Engine(config);
    }();
    const std::string_view relative(reinterpret_cast<const char*>(data), size);
    const auto path = NorrikPlugin::Utilities::PathInPersistantStorage(*engine, relative, "fuzz");
    if (!path) return 0;
    const fs::path root = engine->persistentDataPath().lexically_normal();
    const std::string inside = path->lexically_normal().string();
    if (inside.rfind(root.string() + "/", 0) != 0) __builtin_trap();
    const std::string url = NorrikPlugin::Utilities::FileUrl(*path);
    if (url.rfind("file:///", 0) != 0) __builtin_trap();
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '#' || c == '?') __builtin_trap();
    }
    return 0;
}
