#pragma once
// The dialog operations of the Java plug-in: each request becomes one call on the plug-in object
// with a new callback object for its answer, which arrives on the plug-in's thread. A request
// the bridge cannot make is reported and dropped; its handler is never called.
#include <string>
#include <vector>

#include "framework/webview/callback_keeper.h"
#include "framework/webview/dialog_callback.h"
#include "framework/webview/native_plugin_manager.h"

namespace NorrikPlugin::UI {

class AndroidUI {
  public:
    using Handler = DialogCallback::AlertHandler;

    explicit AndroidUI(engine::NativeBridge& bridge);

    // `strings`: title, message, then one button per element, passed as one String[].
    void showDialog(const std::vector<std::string>& strings, Handler handler);
    void showParentalDialog(const std::vector<std::string>& strings, Handler handler);
    void showConsentDialog(const std::string& serviceUrl, const std::string& privacyUrl,
                           Handler handler);
    void showConsentUpdateDialog(const std::string& url, const std::string& status,
                                 Handler handler);

  private:
    void request(std::string_view method, std::vector<engine::NativeValue> arguments,
                 Handler handler);

    NativePluginManager plugin_;
    CallbackKeeper callbacks_;  // after plugin_: revoked first
};

}  // namespace NorrikPlugin::UI
