#include "engine/ui/button.h"

#include "engine/content/call_codec.h"
#include "engine/content/registry.h"

namespace engine {

void Button::reflect(content::Fields<Button>& f) {
    f.field("interactable", &Button::interactable);
    f.field("onClick", &Button::onClick);
}

void Button::click() {
    invokeAll(onClick);
    // A listener may add or remove listeners, or destroy this button: call a snapshot.
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
        if (l) l();
    }
}

void Button::onPointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::onPointerClick(const PointerEvent&) {
    if (interactable && isActiveAndEnabled()) click();
}

}  // namespace engine
