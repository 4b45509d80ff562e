#pragma once
// The name under which a feed's picture is kept in the cache: the text after the last "/" of
// its link. Names that could reach outside the cache folder, or that are no plain file name,
// are refused, so the feed can never choose where a file is written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace NorrikPlugin::MoreApps {

inline constexpr std::size_t kMaxCacheFileName = 255;

// The file name, or nothing (with `why` set) when it is empty, "." or "..", begins with "."
// (the cache's temporary files do), is longer than kMaxCacheFileName, or holds a "\\", a
// control character, a query ("?") or a fragment ("#").
std::optional<std::string> cacheFileName(std::string_view link, std::string* why = nullptr);

// Is there a file of exactly that name (case-sensitive) directly in the folder? A missing
// folder is created (and the answer is no).
bool IsFilePresent(const std::string& fileToSearch, const std::filesystem::path& directory);

}  // namespace NorrikPlugin::MoreApps
