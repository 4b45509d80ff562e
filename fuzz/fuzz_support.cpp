#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <fstream>
#include <string>

#include "engine/log.h"

namespace fuzz {

void quietLog() {
    static const bool once = [] {
        engine::Log::setConsoleLevel(engine::LogLevel::Error, false);
        return true;
    }();
    (void)once;
}

const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tk-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

std::filesystem::path writeScratch(std::string_view name, const std::uint8_t* data,
                                   std::size_t size) {
    const std::filesystem::path file = scratchDir() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace fuzz
