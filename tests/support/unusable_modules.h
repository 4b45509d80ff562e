#pragma once
// The ways a run-time module's file can fail to serve, for the module loaders' tests: each loader
// must refuse every one with a line saying why, and the game carries on without it.
#include <filesystem>
#include <string>
#include <vector>

namespace tk_test {

struct UnusableModule {
    const char* name;
    std::vector<std::filesystem::path> files;  // where the loader is told to look
    std::string why;                           // what its log line must contain
};

// Nowhere to look, a missing file, a file named `fileName` in `dir` that is no shared library
// (written here), and `otherModule`, a real module without the `entry` symbol.
std::vector<UnusableModule> unusableModules(const std::filesystem::path& dir,
                                            const std::string& fileName,
                                            const std::filesystem::path& otherModule,
                                            const std::string& entry);

}  // namespace tk_test
