#pragma once
// Number parsing shared by the feed readers: the whole text (surrounding blanks allowed) must
// be the number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NorrikPlugin::MoreApps {

std::optional<std::int64_t> parseWholeInteger(std::string_view text);
std::optional<double> parseWholeNumber(std::string_view text);
// At most `max` characters of `text`, for log lines about hostile values.
std::string clipped(std::string_view text, std::size_t max = 80);

}  // namespace NorrikPlugin::MoreApps
