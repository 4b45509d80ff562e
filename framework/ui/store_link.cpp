#include "framework/ui/store_link.h"

#include "engine/engine.h"
#include "engine/platform/device_facts.h"

namespace NorrikPlugin::UI {

std::string ownStorePage(const engine::Engine& engine) {
    return "market://details?id=" + engine.platform().device->applicationId();
}

}  // namespace NorrikPlugin::UI
