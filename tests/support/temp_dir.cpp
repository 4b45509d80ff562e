/*
 * Gives each object a folder of its own and deletes it in the destructor.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <random>

namespace tk_test {

TempDir::TempDir(const std::string& label) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // Process id, counter and random number together keep parallel test runs and objects apart.
    path_ = std::filesystem::temp_directory_path() /
            (label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace tk_test
