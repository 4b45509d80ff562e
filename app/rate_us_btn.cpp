/*
 * Moves the button into the view's lower-left corner on start and passes a tap on to the UI
 * manager's gated rating.
 */
#include "app/rate_us_btn.h"

#include <string>

#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"

void RateUsBtn::reflect(engine::content::Fields<RateUsBtn>& f) {
    f.operation("ShowRateUs", &RateUsBtn::ShowRateUs);
}

void RateUsBtn::start() {
    cam = engine().mainCamera();
    if (cam == nullptr) {
        engine::Log::error("RateUsBtn: no main camera; the button stays where it is");
        return;
    }
    width = cam->aspect() * cam->orthographicSize;
    const engine::Vec3 p = transform().position();
    // With aspect 1.5 and orthographic size 5, width is 7.5 and the object goes to x -7.1, y -4.6;
    // z is kept.
    transform().setPosition({0.4f - width, 0.4f - cam->orthographicSize, p.z});
    engine::Log::debug("width :: " + std::to_string(width));
}

void RateUsBtn::ShowRateUs() {
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
    // Without a plugin manager or UI manager the tap does nothing.
    if (plugin != nullptr && plugin->ui() != nullptr) plugin->ui()->RateThroughGate();
}
