/*
 * Keeps the space ride's planet pictures in a random order and hands them out in turn. start()
 * shuffles the list once; consumers then read with currentPicture() and move on with
 * advancePicture(), so reading alone does not change the picture. The position is static and
 * carries on from one ride to the next.
 */
#include "ride/game_manager_space.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/sprite_renderer.h"
#include "ride/bg_planet.h"
#include "ride/content_checks.h"
#include "ride/gm_elements_generator.h"

void GameManager_Space::reflect(engine::content::Fields<GameManager_Space>& f) {
    f.field("planetImgs", &GameManager_Space::planetImgs);
    f.field("planetObj", &GameManager_Space::planetObj);
}

std::string GameManager_Space::validateContent() const {
    if (planetImgs.empty()) return "field \"planetImgs\": needs at least one picture";
    for (std::size_t k = 0; k < planetImgs.size(); ++k) {
        if (planetImgs[k] == nullptr) {
            return "field \"planetImgs[" + std::to_string(k) + "]\": no sprite set";
        }
    }
    if (std::string error = ride_checks::needTemplate(planetObj, "planetObj"); !error.empty()) {
        return error;
    }
    // The planet template needs both components on its root object; one on a child does not
    // satisfy this check.
    if (!ride_checks::rootCarries(planetObj, std::type_index(typeid(engine::SpriteRenderer)))) {
        return "field \"planetObj\": template \"" + planetObj->name() +
               "\" has no SpriteRenderer on its root object (it shows the planet's picture)";
    }
    if (!ride_checks::rootCarries(planetObj, std::type_index(typeid(Bg_Planet)))) {
        return "field \"planetObj\": template \"" + planetObj->name() +
               "\" has no Bg_Planet on its root object (the planet's motion)";
    }
    return {};
}

void GameManager_Space::start() {
    // ShuffleList() empties the list it is given, so its result must be assigned back.
    planetImgs = GM_Elements_Generator::ShuffleList(engine().random(), planetImgs);
}

const engine::Sprite* GameManager_Space::currentPicture() {
    if (planetImgs.empty()) return nullptr;
    const auto n = static_cast<std::int32_t>(planetImgs.size());
    // If a ride with nine pictures left the position at 7 and this one has five, it restarts at 0.
    if (planetCount < 0 || planetCount >= n) planetCount = 0;
    return planetImgs[static_cast<std::size_t>(planetCount)];
}

void GameManager_Space::advancePicture() {
    ++planetCount;
    // Wraps to 0 for an empty list as well.
    if (planetCount >= static_cast<std::int32_t>(planetImgs.size())) planetCount = 0;
}
