/*
 * Turns a run's output files into parsed JSON values or raw text; a file that cannot be opened
 * gives an empty result, with no failure reported.
 */
#include "tests/support/trace_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tk_test {

std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, bad input, even a blank line, comes back as a discarded value.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            ADD_FAILURE() << file << ": not a JSON line: " << line;
            continue;
        }
        lines.push_back(std::move(j));
    }
    return lines;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace tk_test
