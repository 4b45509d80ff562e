#pragma once
// The framework's dialogs behind one facade, reached as PluginManager::Instance(engine)->ui():
// native alerts and consent dialogs (through the native plug-in bridge), and the in-engine
// rate-us dialog and parental gate (panels placed from the shared templates "RateUs" and
// "ParentalGate"). Arguments are checked first: a bad request logs a fixed message and is
// dropped without calling its handler. Results arrive later, through the handler.
#include <functional>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "framework/ui/android_ui.h"

namespace NorrikPlugin {
class PluginManager;
}

namespace NorrikPlugin::UI {

namespace RateUs {
class RateUsDialog;
}
namespace Parentalgate {
class ParentalGate;
}

class UIManager {
  public:
    using StringHandler = std::function<void(const std::string&)>;
    using BoolHandler = std::function<void(bool)>;

    static constexpr const char* kRateUsTemplate = "RateUs";
    static constexpr const char* kParentalGateTemplate = "ParentalGate";

    // `owner` outlives this; the native side is its engine's bridge.
    explicit UIManager(PluginManager& owner);

    // A native alert: title, message and at least one button; `handler` gets the tapped one.
    void showDialog(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons, StringHandler handler = {});
    // The rate-us panel; `handler` gets true for rate now, false for later. `requestNative` is
    // not used. Returns the dialog (nullptr when its template is missing).
    RateUs::RateUsDialog* ShowRateUsDialog(BoolHandler handler, bool requestNative = false);
    // The parental gate asking for num1 x num2; `handler` gets true once for the right answer,
    // false for a wrong one or a cancel. Returns the gate (nullptr when its template is missing).
    Parentalgate::ParentalGate* showParentalDialog(int num1, int num2, BoolHandler handler);
    void showConsentDialog(const std::string& serviceUrl, const std::string& privacyUrl,
                           StringHandler handler = {});
    void showConsentUpdateDialog(const std::string& url, const std::string& status,
                                 StringHandler handler = {});

    // The one way out of the app for the framework and the game: after kGateDelaySeconds the
    // parental gate asks a random 1..4 x 1..8; only a passed gate opens `url` with the system's
    // URL opener. `onDeclined` runs when the gate is failed or cancelled (nothing is opened).
    static constexpr float kGateDelaySeconds = 0.05f;
    void OpenThroughGate(std::string url, std::function<void()> onDeclined = {});

    // The rate-us dialog whose rate-now leads to `storeUrl` (default: the app's own store
    // page) only through a passed parental gate.
    void RateThroughGate(std::string storeUrl = {});

    AndroidUI ui;

  private:
    engine::Sequence gateThenOpen(std::string url, std::function<void()> onDeclined);

    PluginManager& owner_;
};

}  // namespace NorrikPlugin::UI
