/*
 * Logs the tapped dialog button and passes its name to the handler, if any.
 */
#include "framework/webview/dialog_callback.h"

#include "engine/log.h"

namespace NorrikPlugin::UI {

void DialogCallback::onButtonTapped(const std::string& btn) const {
    engine::Log::debug("Button tapped: " + btn);
    if (alertHandler) alertHandler(btn);
}

}  // namespace NorrikPlugin::UI
