#pragma once
// Asks the cross-promotion to show its corner thumbnail in the current scene when it starts,
// on the UI canvas of its own object (none when it has none).
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class MoreAppsHandler : public engine::Component {
  public:
    static void reflect(engine::content::Fields<MoreAppsHandler>& f);

    void start() override;
};
