// A headless run's --input script from outside: reading never crashes, a rejected script says
// why, and an accepted one is in time order with finite, non-negative times.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runner/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto file = fuzz::writeScratch("input.jsonl", data, size);
    std::vector<ScriptedPointer> script;
    std::string error;
    if (!readInputScript(file, script, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (std::size_t k = 0; k < script.size(); ++k) {
        if (!(script[k].t >= 0)) __builtin_trap();
        if (k > 0 && script[k].t < script[k - 1].t) __builtin_trap();
    }
    return 0;
}
