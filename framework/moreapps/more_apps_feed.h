#pragma once
// Reads the cross-promotion feed: the corner entries ("LOAD/Img") and the bottom-strip entries
// ("LOAD/Icon/Bottom"). Element and attribute names are case-sensitive.
//
// A document that is not well-formed XML with the root "LOAD" yields nothing. An "Img" without
// one of its attributes, or whose priority or scale does not parse, stops the corner list: no
// corner entry is used this run (the bottom entries do not depend on it). An entry whose values
// parse but cannot be shown (a priority outside 0..kMaxPriority, a scale outside (0, 1], an
// "Align" that is not a corner, a link that is not http or https) is left out alone. Every
// refusal is one line in `problems`.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/moreapps/xml_content.h"
#include "framework/moreapps/xml_content_bottom.h"

namespace NorrikPlugin::MoreApps {

inline constexpr std::size_t kMaxFeedBytes = 1024 * 1024;
inline constexpr std::size_t kMaxFeedEntries = 64;  // of each kind; later ones are left out
inline constexpr std::int32_t kMaxPriority = 100;

struct MoreAppsFeed {
    bool loaded = false;    // well-formed, root "LOAD", not over kMaxFeedBytes
    bool cornerOk = false;  // the corner list parsed without a stopping error
    std::vector<XmlContent> corner;
    std::vector<XmlContentBottom> bottom;
    std::vector<std::string> problems;
};

MoreAppsFeed readMoreAppsFeed(std::string_view text);

}  // namespace NorrikPlugin::MoreApps
