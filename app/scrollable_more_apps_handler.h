#pragma once
// A list of the studio's other apps: each entry's button names its app's store package; the
// store page opens only through the parental gate.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}

class ScrollableMoreAppsHandler : public engine::Component {
  public:
    // Editor-set: the list, hidden when a grown-up turned the studio's other apps off.
    engine::ObjectRef list;
    std::string UTM_SOURCE =
        "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Dmoreapps%26utm_campaign%3Dicon";

    static void reflect(engine::content::Fields<ScrollableMoreAppsHandler>& f);

    void start() override;
    void OnMoreAppClicked(const std::string& packageName);
};
