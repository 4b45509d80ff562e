#include "framework/ui/store_link.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/url_opener.h"

namespace NorrikPlugin::UI {

bool openOutsideApp(engine::Engine& engine, std::string_view url) {
    const bool opened = engine.platform().urls->openUrl(url);
    if (!opened) engine::Log::warning("the link was not opened outside the app");
    return opened;
}

std::string ownStorePage(const engine::Engine& engine) {
    return "market://details?id=" + engine.platform().device->applicationId();
}

}  // namespace NorrikPlugin::UI
