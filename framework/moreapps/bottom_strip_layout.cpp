/*
 * Sizes the strip from the screen width alone and picks which entries fill it. The two functions
 * share no state.
 */
#include "framework/moreapps/bottom_strip_layout.h"

#include <algorithm>

#include "engine/random.h"

namespace NorrikPlugin::MoreApps {

BottomStripLayout bottomStripLayout(int screenWidth) {
    const double w = static_cast<double>(screenWidth);
    BottomStripLayout layout;
    layout.width = static_cast<float>(w * 0.35);
    layout.height = static_cast<float>(w * 0.25 / 3.0);
    // Truncation example for W = 1080: 324 / 3.2 = 101.25 gives 101, and 324 / 40 = 8.1 gives 8
    // for the other margins.
    layout.left = static_cast<int>((w * 0.3) / 3.2);
    layout.right = static_cast<int>(w * 0.3 / 40.0);
    layout.top = layout.right;
    layout.bottom = layout.right;
    layout.spacing = layout.right;
    return layout;
}

std::vector<std::size_t> chooseBottomIcons(std::size_t count, engine::Random& random) {
    std::vector<std::size_t> chosen;
    const std::size_t wanted = std::min<std::size_t>(3, count);
    // Capped so the conversion to int cannot overflow.
    const int n = static_cast<int>(std::min<std::size_t>(count, 1u << 30));
    // Ends because wanted never exceeds count, so enough different indices exist.
    while (chosen.size() < wanted) {
        const auto draw = static_cast<std::size_t>(random.range(0, n));
        if (std::find(chosen.begin(), chosen.end(), draw) == chosen.end()) chosen.push_back(draw);
    }
    return chosen;
}

}  // namespace NorrikPlugin::MoreApps
