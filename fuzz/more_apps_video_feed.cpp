// The video tile's feed: any bytes read without a crash or a hang; every entry has web links
// for its video and its store page and a short name.
#include <cstddef>
#include <cstdint>

#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_feed.h"
#include "framework/moreapps/video_feed.h"
#include "fuzz/fuzz_support.h"

using namespace NorrikPlugin::MoreApps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const VideoFeed feed = readVideoFeed(fuzz::text(data, size));
    if (!feed.loaded && !feed.entries.empty()) __builtin_trap();
    if (feed.entries.size() > kMaxFeedEntries) __builtin_trap();
    for (const URL& u : feed.entries) {
        if (u.AppName.size() > kMaxAppName) __builtin_trap();
        if (!isWebLink(u.Video) || !isWebLink(u.AppLink)) __builtin_trap();
    }
    return 0;
}
