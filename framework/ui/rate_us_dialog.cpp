/*
 * Skins the dialog, animates its entry and reports the user's choice. start() loads the pictures,
 * makes sprites the dialog owns, assigns them to child images by object name and then starts the
 * scale animation. Both buttons end in report(), where `reported_` lets the first press through.
 */
#include "framework/ui/rate_us_dialog.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin::UI::RateUs {

namespace {

const engine::Sprite* loadPicture(engine::Engine& e, const char* resource) {
    const engine::content::ContentLibrary* content = e.content();
    return content != nullptr ? content->findSprite(resource) : nullptr;
}

// Works on a copy, so the pivot and scale set here do not alter the library's picture.
std::unique_ptr<engine::Sprite> spriteFrom(const engine::Sprite& picture) {
    auto s = std::make_unique<engine::Sprite>(picture);
    s->pivot = {0.5f, 0.5f};
    s->pixelsPerUnit = 100.f;
    return s;
}

// Walks depth first, an object before its children, and skips inactive branches. SetButtonText
// depends on this order to tell the two button labels apart.
void activeTexts(engine::GameObject& o, std::vector<engine::Text*>& out) {
    if (!o.activeInHierarchy()) return;
    for (engine::Text* t : o.getComponents<engine::Text>()) {
        if (t->enabled()) out.push_back(t);
    }
    for (engine::GameObject* child : o.children()) activeTexts(*child, out);
}

}  // namespace

void RateUsDialog::reflect(engine::content::Fields<RateUsDialog>& f) {
    f.field("rateUsDialog", &RateUsDialog::rateUsDialog);
    f.field("bg", &RateUsDialog::bg);
    f.field("okBtn", &RateUsDialog::okBtn);
    f.field("laterBtn", &RateUsDialog::laterBtn);
    f.operation("RateNow", &RateUsDialog::RateNow);
    f.operation("Later", &RateUsDialog::Later);
}

float RateUsDialog::EaseOutElastic(float start, float end, float value) {
    if (value == 0.f) return start;
    const float d = end - start;
    // Returned exactly, because the formula still carries a small remainder of the swing at 1.
    if (value == 1.f) return d + start;
    constexpr float kPeriod = 0.3f;
    // A quarter period of shift makes the sine -1 at value 0, so the curve begins at `start`. From
    // 0.5 to 1, value 0.15 puts the sine at 1 and gives 0.5 + 0.5 * 0.354 + 0.5, about 1.18: the
    // overshoot that makes the panel bounce.
    constexpr float kShift = kPeriod / 4.f;  // 0.075
    return d +
           d * std::pow(2.f, -10.f * value) * std::sin((value - kShift) * 6.2831855f / kPeriod) +
           start;
}

void RateUsDialog::SetButtonText(const std::string& ok, const std::string& later) {
    std::vector<engine::Text*> texts;
    activeTexts(gameObject(), texts);
    if (texts.size() > 0) texts[0]->text = ok;
    if (texts.size() > 1) texts[1]->text = later;
}

void RateUsDialog::start() {
    // A template that names its own background skips the loading, so the three owned sprites stay
    // null and its images keep what they have.
    if (bg == nullptr) {
        // Each picture is looked for only when the one before it was found; all three or none.
        bg = loadPicture(engine(), kBackgroundResource);
        if (bg != nullptr) okBtn = loadPicture(engine(), kRateResource);
        if (okBtn != nullptr) laterBtn = loadPicture(engine(), kLaterResource);
        if (laterBtn != nullptr) {
            bgSprite_ = spriteFrom(*bg);
            okSprite_ = spriteFrom(*okBtn);
            laterSprite_ = spriteFrom(*laterBtn);
            applyPictures(gameObject());
        }
    }
    startSequence(EntryAnimation());
}

void RateUsDialog::applyPictures(engine::GameObject& parent) {
    for (engine::GameObject* child : parent.children()) {
        applyPictures(*child);
        const engine::Sprite* sprite = nullptr;
        if (child->name() == "Background") sprite = bgSprite_.get();
        if (child->name() == "Ok") sprite = okSprite_.get();
        if (child->name() == "Later") sprite = laterSprite_.get();
        // Children with other names, or without a sprite made for them, keep their image.
        if (sprite == nullptr) continue;
        if (auto* image = child->getComponent<engine::Image>()) image->sprite = sprite;
    }
}

engine::Sequence RateUsDialog::EntryAnimation() {
    constexpr float kStart = 0.5f;
    constexpr float kEnd = 1.f;
    constexpr float kStep = 0.02f;  // per frame, not per second: 52 frames in all
    float progress = 0.f;
    while (true) {
        const float s = EaseOutElastic(kStart, kEnd, progress);
        // Looked up again on each frame, since the object may go away while the animation waits.
        if (engine::GameObject* target = rateUsDialog.get()) {
            target->transform().setLocalScale(engine::Vec3(s));
        }
        // The exact comparison is reliable because clamp() returns 1 itself once the sum passes
        // it. Testing after the scale is set makes the last frame show the end size.
        if (progress == 1.f) co_return;
        progress = std::clamp(progress + kStep, 0.f, 1.f);
        co_await engine::NextFrame{};
    }
}

void RateUsDialog::RateNow() {
    report(true, "Rate Now");
}

void RateUsDialog::Later() {
    report(false, "Later");
}

void RateUsDialog::report(bool rateNow, const char* feedback) {
    if (reported_) return;  // two presses in one frame report once
    reported_ = true;
    // Removal waits for the end of the frame, so the handler and the members used below are still
    // there.
    engine().destroy(gameObject());
    if (handler) handler(rateNow);
    if (PluginManager* plugin = PluginManager::Instance(engine())) {
        if (Analytics::AnalyticsManager* analytics = plugin->analytics()) {
            analytics->LogEvent("Rate_Us", {"feedback", feedback});
        }
    }
}

}  // namespace NorrikPlugin::UI::RateUs
