#pragma once
// One corner entry of the cross-promotion feed ("LOAD/Img").
#include <cstdint>
#include <string>

namespace NorrikPlugin::MoreApps {

class XmlContent {
  public:
    std::int32_t priority = 0;  // weight in the rotation
    float scale = 0.f;          // side of the square thumbnail, as a fraction of the screen height
    std::string align;          // "topleft", "topright", "bottomleft" or "bottomright"
    std::string buttonDownloadLink;  // picture
    std::string buttonClickLink;     // promotion page opened on a tap

    // "priority = P scale = S align = A button = D click = C"
    std::string ToString() const;
};

}  // namespace NorrikPlugin::MoreApps
