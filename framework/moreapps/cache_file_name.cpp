/*
 * Turns a feed link into a plain file name and looks for that name in a folder. A caller derives
 * the name first and, only if it is accepted, checks the folder before downloading.
 */
#include "framework/moreapps/cache_file_name.h"

#include <system_error>

namespace NorrikPlugin::MoreApps {

std::optional<std::string> cacheFileName(std::string_view link, std::string* why) {
    const auto slash = link.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? link : link.substr(slash + 1);
    auto refuse = [&](const char* reason) -> std::optional<std::string> {
        if (why != nullptr) *why = reason;
        return std::nullopt;
    };
    if (name.empty()) return refuse("it is empty");
    if (name == "." || name == "..") return refuse("it names a folder");
    if (name.front() == '.') return refuse("it begins with \".\"");
    if (name.size() > kMaxCacheFileName) return refuse("it is too long");
    for (const char c : name) {
        // Without the unsigned conversion, bytes from 0x80 up could compare as negative and be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return refuse("it holds a control character");
        if (c == '\\') return refuse("it holds a path separator");
        if (c == '?') return refuse("it holds a query");
        if (c == '#') return refuse("it holds a fragment");
    }
    return std::string(name);
}

bool IsFilePresent(const std::string& fileToSearch, const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) {
        fs::create_directories(directory, ec);
        return false;
    }
    // A folder that cannot be opened gives an empty range, so the answer is no.
    for (const auto& item : fs::directory_iterator(directory, ec)) {
        if (!item.is_regular_file(ec)) continue;
        if (item.path().filename().string() == fileToSearch) return true;
    }
    return false;
}

}  // namespace NorrikPlugin::MoreApps
