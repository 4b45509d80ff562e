// Replays fuzz inputs through a target's entry function without libFuzzer, in the normal
// (gcc, sanitizer) test build: every committed seed and every input that ever crashed.
//   fuzz_replay_<target> [--skip LIST] FILE|FOLDER...
// LIST names inputs (paths relative to the source tree, one a line, # comments) that still
// crash and are left out until their fix lands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::set<std::string> readSkipList(const fs::path& list) {
    std::set<std::string> names;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (!line.empty()) names.insert(fs::path(line).filename().string());
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    std::set<std::string> skip;
    std::vector<fs::path> files;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--skip" && k + 1 < argc) {
            skip = readSkipList(argv[++k]);
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else if (fs::exists(arg, ec)) {
            std::cerr << "replay: not a file or folder: " << arg << "\n";
            return 2;
        }  // a missing folder (no crashes yet) is fine
    }
    std::sort(files.begin(), files.end());
    int replayed = 0, skipped = 0;
    for (const fs::path& file : files) {
        // Regression inputs are matched by name: libFuzzer names them by their content's hash.
        if (skip.contains(file.filename().string())) {
            ++skipped;
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::fprintf(stderr, "replay %s (%zu bytes)\n", file.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    std::cout << "replayed " << replayed << " input(s), skipped " << skipped << "\n";
    return replayed > 0 ? 0 : 1;
}
