#pragma once
// One bottom-strip entry of the cross-promotion feed ("LOAD/Icon/Bottom").
#include <string>

namespace NorrikPlugin::MoreApps {

class XmlContentBottom {
  public:
    // Appended to every bottom entry's store link.
    static constexpr const char* kReferrerSuffix =
        "&referrer=utm_source%3DTiddlekin_Train%26utm_medium%3Dicon_style";

    std::string buttonDownloadLink;  // icon
    std::string buttonClickLink;     // store link, referrer suffix appended

    // "button = D click = C"
    std::string ToString() const;
};

}  // namespace NorrikPlugin::MoreApps
