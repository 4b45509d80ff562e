#pragma once
// The bottom strip's numbers, in screen pixels, for a screen W pixels wide: a panel of
// W x 0.35 by W x 0.25 / 3 at the bottom centre, 10 pixels up; inner margins left
// (W x 0.3) / 3.2 and right, top, bottom and spacing W x 0.3 / 40, each truncated toward zero.
// The icons are squares as tall as the panel less its top and bottom margins. And the choice of
// up to three different entries to show in it.
#include <cstddef>
#include <vector>

namespace engine {
class Random;
}

namespace NorrikPlugin::MoreApps {

struct BottomStripLayout {
    float width = 0.f;
    float height = 0.f;
    float offsetY = 10.f;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int spacing = 0;
};

BottomStripLayout bottomStripLayout(int screenWidth);

// min(3, count) different indices below `count`, drawn in turn (each again until it differs
// from those before it); none for none.
std::vector<std::size_t> chooseBottomIcons(std::size_t count, engine::Random& random);

}  // namespace NorrikPlugin::MoreApps
