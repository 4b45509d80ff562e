#pragma once
// The selection screen's animated promotion: after a back button was used, the selection screen
// shows one of four promotion panels of the studio's other apps, taking turns across showings
// and launches (stored setting "MoreApps", the slot to show next). Its flag is set by the back
// button's operation (MenuScript) and cleared when the selection screen reloads itself, on
// cancel and on disable. The store page opens only through the parental gate.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
class Template;
template <class T>
class Fields;
}  // namespace engine::content

class AnimatedMoreAppsHandler : public engine::Component {
  public:
    static constexpr const char* kSlotSetting = "MoreApps";
    static constexpr const char* kSceneName = "SelectionScreen";

    static inline bool animMoreAppCheck = false;

    // Editor-set.
    const engine::content::Template* MoreAppSlot1 = nullptr;
    const engine::content::Template* MoreAppSlot3 = nullptr;
    const engine::content::Template* MoreAppSlot2 = nullptr;
    const engine::content::Template* MoreAppSlot4 = nullptr;
    engine::ObjectRef TouchBlock;  // blocks touches below while a promotion is up

    engine::ObjectRef currentSelectedMoreApp;
    std::string currentPackageName;
    std::int32_t MoreAppNo = 0;
    std::string UTM_SOURCE =
        "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Danimatedmoreapps%26utm_campaign%"
        "3Dplaybuttonpopup";

    static void reflect(engine::content::Fields<AnimatedMoreAppsHandler>& f);
    std::string validateContent() const override;

    void start() override;
    void onDisable() override;

    // The promotion's button: the store page of the promoted app, through the parental gate.
    void OnMoreAppClicked();
    // The promotion's close control.
    void CancelButtonClick();
    void DisableMoreApp();
    // Creates the panel of slot 1 ... 4 (only while the flag is set); other slots create nothing.
    void MoreAppsHandler(std::int32_t MoreApp);

  private:
    void PlayMoreApps();
    void setTouchBlockShown(bool shown);
};
