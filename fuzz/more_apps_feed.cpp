// The cross-promotion feed from the content host: any bytes read without a crash or a hang,
// and every entry the reader hands out is one the display side may use as it is.
#include <cstddef>
#include <cstdint>

#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_feed.h"
#include "fuzz/fuzz_support.h"

using namespace NorrikPlugin::MoreApps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MoreAppsFeed feed = readMoreAppsFeed(fuzz::text(data, size));
    if (!feed.loaded && (!feed.corner.empty() || !feed.bottom.empty())) __builtin_trap();
    if (feed.corner.size() > kMaxFeedEntries || feed.bottom.size() > kMaxFeedEntries)
        __builtin_trap();
    for (const XmlContent& c : feed.corner) {
        if (c.priority < 0 || c.priority > kMaxPriority) __builtin_trap();
        if (!(c.scale > 0.f && c.scale <= 1.f)) __builtin_trap();
        if (c.align != "topleft" && c.align != "topright" && c.align != "bottomleft" &&
            c.align != "bottomright") {
            __builtin_trap();
        }
        if (!isWebLink(c.buttonDownloadLink) || !isWebLink(c.buttonClickLink)) __builtin_trap();
    }
    for (const XmlContentBottom& b : feed.bottom) {
        if (!isWebLink(b.buttonDownloadLink)) __builtin_trap();
    }
    return 0;
}
