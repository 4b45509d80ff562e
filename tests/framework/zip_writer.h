/*
 * Builds zip archives as byte vectors through a scratch file, so that tests can feed them to code
 * that reads bundles.
 */
#pragma once
// Writes zip archives with any entry names (also ones a bundle must refuse), for tests.
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework_fixture.h"

namespace tk_test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

inline std::vector<std::uint8_t> zipBytes(const std::filesystem::path& scratch,
                                          const ZipEntries& entries) {
    int err = 0;
    zip_t* z = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (z == nullptr) return {};
    for (const auto& [name, content] : entries) {
        // libzip does not copy the buffer and, with 0, does not free it: the contents must stay
        // alive until zip_close.
        zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    // The archive reaches the disk here, so reading it back has to come after.
    zip_close(z);
    const std::string text = readFile(scratch);
    std::filesystem::remove(scratch);
    return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    const std::string text = readFile(file);
    return {text.begin(), text.end()};
}

}  // namespace tk_test
