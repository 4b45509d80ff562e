/*
 * Puts a parental gate between a click and the authored calls. AskGrownUp() opens the dialog and
 * holds gateOpen_ until the answer comes; passed() then runs the calls and may open the parents'
 * corner.
 */
#include "app/grown_up_button.h"

#include "app/parents_corner.h"
#include "engine/content/call_codec.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"

void GrownUpButton::reflect(engine::content::Fields<GrownUpButton>& f) {
    f.field("onPassed", &GrownUpButton::onPassed);
    f.field("opensCorner", &GrownUpButton::opensCorner);
    f.operation("AskGrownUp", &GrownUpButton::AskGrownUp);
}

void GrownUpButton::onPointerClick(const engine::PointerEvent&) {
    AskGrownUp();
}

void GrownUpButton::AskGrownUp() {
    if (gateOpen_) return;
    auto* plugin = NorrikPlugin::PluginManager::Instance(engine());
    if (plugin == nullptr || plugin->ui() == nullptr) {
        engine::Log::error("GrownUpButton: no dialogs; the parents' corner stays shut");
        return;
    }
    engine::Random& random = engine().random();
    const int num1 = random.range(1, 5);  // 1 ... 4
    const int num2 = random.range(1, 9);  // 1 ... 8
    // The button may be gone (a scene change) by the time the gate answers.
    engine::ComponentRef<GrownUpButton> self = gameObject().getComponentRef<GrownUpButton>();
    // The flag is set only if a dialog was really created; otherwise the next click may try again.
    gateOpen_ = plugin->ui()->showParentalDialog(num1, num2, [self](bool ok) {
        GrownUpButton* button = self.get();
        if (button == nullptr) return;
        // Cleared for either answer, so a failed gate can be asked again.
        button->gateOpen_ = false;
        if (ok) button->passed();
    }) != nullptr;
}

void GrownUpButton::passed() {
    engine::Engine& e = engine();
    // The engine and this flag are copied beforehand, because the button's members must not be
    // read once the calls may have destroyed it.
    const bool corner = opensCorner;
    engine::invokeAll(onPassed);  // may remove this button (the sleeping train wakes)
    if (corner) ParentsCorner::open(e);
}
