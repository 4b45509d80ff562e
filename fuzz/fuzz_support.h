#pragma once
// Shared pieces of the fuzz targets: quiet logging, a scratch folder for inputs the game reads
// from a file, and the shipped content with every game component registered.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine::content {
class ContentLibrary;
}

namespace fuzz {

// Only error lines, and not on the console: a fuzz run writes millions of them.
void quietLog();

// A folder of this process's own, made on first use and kept for the run.
const std::filesystem::path& scratchDir();

// Writes the bytes as `name` in the scratch folder (replacing it) and returns its path.
std::filesystem::path writeScratch(std::string_view name, const std::uint8_t* data,
                                   std::size_t size);

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
