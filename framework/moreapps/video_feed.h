#pragma once
// Reads the video feed of the video tile: one "LOAD/Link" element per video with the
// attributes "AppName", "VideoLink" and "AppLink" (a missing one reads as empty text). An
// entry whose video or store link is not http or https, or whose name is longer than
// kMaxAppName, is left out with one line in `problems`.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace NorrikPlugin::MoreApps {

inline constexpr std::size_t kMaxAppName = 200;

// One video of the feed.
struct URL {
    std::string AppName;
    std::string Video;    // video link
    std::string AppLink;  // store link; the tap appends a suffix beginning with "&"
};

struct VideoFeed {
    bool loaded = false;  // well-formed XML with the root "LOAD"
    std::vector<URL> entries;
    std::vector<std::string> problems;
};

VideoFeed readVideoFeed(std::string_view text);

}  // namespace NorrikPlugin::MoreApps
