/*
 * Gives the fuzz targets quiet logging and one scratch folder per process. The folder is made on
 * the first scratchDir() or writeScratch() call and removed by an exit handler; a failure to make
 * it aborts.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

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
    // Kept on the heap, so that it is still there when the folder is removed at exit.
    static const std::filesystem::path* const dir = [] {
        // mkdtemp() fills in the X's in place, so it needs a writable string, and that string then
        // holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "tk-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchDir(), ec);
        });
        return made;
    }();
    return *dir;
}

// The stream closes on return, so the bytes are written out before the caller opens the file.
std::filesystem::path writeScratch(std::string_view name, const std::uint8_t* data,
                                   std::size_t size) {
    const std::filesystem::path file = scratchDir() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace fuzz
