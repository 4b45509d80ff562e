#include "ride/show_bg_elements.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "ride/gm_elements_generator.h"

void Show_Bg_Elements::reflect(engine::content::Fields<Show_Bg_Elements>& f) {
    f.field("isShow", &Show_Bg_Elements::isShow);
}

void Show_Bg_Elements::start() {
    // Fixed elements (eLements) go first, before the featured element.
    if (isShow) showFeaturedElement();
    // The decor row (bg_obj, xPosition) and the planet (showSpaceBgElement) follow here.
}

void Show_Bg_Elements::showFeaturedElement() {
    const auto* box = gameObject().getComponent<engine::BoxCollider2D>();
    if (box == nullptr) {
        engine::Log::error("Show_Bg_Elements: segment \"" + gameObject().name() +
                           "\" has no BoxCollider2D; no featured element");
        return;
    }
    engine::GameObject* host = engine().find("GameController");
    auto* generator = host != nullptr ? host->getComponent<GM_Elements_Generator>() : nullptr;
    if (generator == nullptr) {
        engine::Log::error(
            "Show_Bg_Elements: no GM_Elements_Generator on an object named "
            "\"GameController\"; segment \"" +
            gameObject().name() + "\" shows no featured element");
        return;
    }
    const float w = box->size.x;
    if (const ELementObj* entry = generator->takeNext()) {
        createElement(entry->obj, w * 0.5f + kFeaturedAhead, entry->y);
    }
}

engine::GameObject* Show_Bg_Elements::createElement(const engine::content::Template* g, float x,
                                                    float y) {
    if (g == nullptr) return nullptr;
    // The house rule (houses turn 180 degrees instead of mirroring) comes with the decor row.
    const float segmentX = transform().position().x;
    engine::GameObject& copy = engine().instantiate(*g, {segmentX + x, y, 0.f});
    copy.setParent(&gameObject());
    return &copy;
}
