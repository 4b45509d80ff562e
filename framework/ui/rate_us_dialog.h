#pragma once
// The rate-us dialog: a panel asking the user to rate the game, with a rate-now and a later
// button. When it starts it skins itself from three packaged pictures (unless its template names
// them already) and pops in with an elastic scale; a button press removes it, reports the choice
// to `handler` and records it. Opening the store page is the handler's business.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"

namespace engine {
class GameObject;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

namespace NorrikPlugin::UI::RateUs {

class RateUsDialog : public engine::Component {
  public:
    using Handler = std::function<void(bool rateNow)>;

    static constexpr const char* kBackgroundResource = "RateUsAssets/background";
    static constexpr const char* kRateResource = "RateUsAssets/rate";
    static constexpr const char* kLaterResource = "RateUsAssets/later";

    Handler handler;
    engine::ObjectRef rateUsDialog;  // editor-set: the part the entry animation scales
    const engine::Sprite* bg = nullptr;
    const engine::Sprite* okBtn = nullptr;
    const engine::Sprite* laterBtn = nullptr;

    static void reflect(engine::content::Fields<RateUsDialog>& f);

    // The first active label in the dialog's hierarchy gets `ok`, the second `later`.
    void SetButtonText(const std::string& ok, const std::string& later);
    void RateNow();
    void Later();

    // Elastic ease-out from `start` to `end` at `value` in 0 ... 1, in 32-bit floats.
    static float EaseOutElastic(float start, float end, float value);

    void start() override;

  private:
    engine::Sequence EntryAnimation();
    void applyPictures(engine::GameObject& parent);
    void report(bool rateNow, const char* feedback);

    // Sprites made from the pictures: whole picture, centred pivot, 100 pixels per unit.
    std::unique_ptr<engine::Sprite> bgSprite_;
    std::unique_ptr<engine::Sprite> okSprite_;
    std::unique_ptr<engine::Sprite> laterSprite_;
    bool reported_ = false;
};

}  // namespace NorrikPlugin::UI::RateUs
