/*
 * Looks at the house's turn and x once, at start, creates the smoke in world coordinates and then
 * parents it to the house.
 */
#include "elements/house_smoke.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"

void House_Smoke::reflect(engine::content::Fields<House_Smoke>& f) {
    f.field("smoke", &House_Smoke::smoke);
}

std::string House_Smoke::validateContent() const {
    return smoke != nullptr ? std::string() : "field \"smoke\": no template set";
}

void House_Smoke::start() {
    if (smoke == nullptr) return;
    const float q = transform().rotation().y;
    const float hx = transform().position().x;
    const float sx = smoke->root().position.x;
    // An unturned house has a y rotation of exactly 0. With the house at x 10 and the template
    // root at 0, the smoke lands at 8.18, or at 11.92 once turned.
    x = q == 0.f ? sx + hx + kChimneyOffset : hx + sx + kMirroredOffset;
    engine::GameObject& copy = engine().instantiate(*smoke, engine::Vec3(x, kChimneyY, 0.f));
    copy.setParent(&gameObject());
}
