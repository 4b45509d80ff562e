#pragma once
// Reading what a headless run wrote: its JSON-lines trace and whole files.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tk_test {

// Every line of a JSON-lines file, parsed; a line that is not JSON fails the calling test.
std::vector<nlohmann::json> readTrace(const std::filesystem::path& file);
std::string readFile(const std::filesystem::path& file);

}  // namespace tk_test
