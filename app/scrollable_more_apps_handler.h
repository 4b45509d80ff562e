#pragma once
// A list of the studio's other apps: each entry's button names its app's store package; the
// store page opens only through the parental gate.
#include <string>

#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class ScrollableMoreAppsHandler : public engine::Component {
  public:
    std::string UTM_SOURCE =
        "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Dmoreapps%26utm_campaign%3Dicon";

    static void reflect(engine::content::Fields<ScrollableMoreAppsHandler>& f);

    void OnMoreAppClicked(const std::string& packageName);
};
