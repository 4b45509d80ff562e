// A headless run's --plugin-script from outside: reading never crashes, a rejected script says
// why, and an accepted one is in time order with finite, non-negative times and a text for
// every tap and navigation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runner/plugin_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto file = fuzz::writeScratch("plugin.jsonl", data, size);
    PluginScript script;
    std::string error;
    if (!readPluginScript(file, script, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    using Kind = platform_plugin::PluginScriptLine::Kind;
    for (std::size_t k = 0; k < script.lines.size(); ++k) {
        const auto& line = script.lines[k];
        if (!(line.t >= 0) || !std::isfinite(line.t)) __builtin_trap();
        if (k > 0 && line.t < script.lines[k - 1].t) __builtin_trap();
        if (line.kind != Kind::Back && line.text.empty()) __builtin_trap();
    }
    return 0;
}
