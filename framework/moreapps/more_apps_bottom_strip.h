#pragma once
// Asks the cross-promotion service for its bottom strip on the UI root this object sits under,
// when the object starts. Put on a child of a screen's canvas.
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

namespace NorrikPlugin::MoreApps {

class MoreAppsBottomStrip : public engine::Component {
  public:
    static void reflect(engine::content::Fields<MoreAppsBottomStrip>& f);
    void start() override;
};

}  // namespace NorrikPlugin::MoreApps
