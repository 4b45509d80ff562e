/*
 * Fills a segment with children when it starts: fixed pieces, a featured element, decor and, if
 * asked for, a planet. The first three go through createElement, which adds the segment's x to a
 * local offset, takes y as a world height and parents the copy. The featured element and the
 * planet depend on components of the "GameController" object; when these are missing, the step
 * logs an error and the rest still runs. Mirroring is written to the template before it is copied,
 * so the order of flip and creation matters. The picture counters are static, so all segments
 * share them.
 */
#include "ride/show_bg_elements.h"

#include "elements/element_checks.h"
#include "engine/assets.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/sprite_renderer.h"
#include "ride/content_checks.h"
#include "ride/game_manager_space.h"
#include "ride/gm_elements_generator.h"

namespace {

bool isHouse(const engine::content::Template& t) {
    return t.name() == "house1" || t.name() == "house2";
}

}  // namespace

void Show_Bg_Elements::reflect(engine::content::Fields<Show_Bg_Elements>& f) {
    f.field("eLements", &Show_Bg_Elements::eLements);
    f.field("bg_obj", &Show_Bg_Elements::bg_obj);
    f.field("xPosition", &Show_Bg_Elements::xPosition);
    f.field("isShow", &Show_Bg_Elements::isShow);
    f.field("showSpaceBgElement", &Show_Bg_Elements::showSpaceBgElement);
}

// Returns the first problem found. The pair and offset counts are checked before the single
// templates, because showDecorRow indexes bg_obj and xPosition with the same numbers; surplus
// offsets are accepted.
std::string Show_Bg_Elements::validateContent() const {
    for (std::size_t k = 0; k < eLements.size(); ++k) {
        const std::string field = "eLements[" + std::to_string(k) + "].obj";
        if (std::string error = ride_checks::needTemplate(eLements[k].obj, field); !error.empty()) {
            return error;
        }
    }
    if (bg_obj.size() % 2 != 0) {
        return "field \"bg_obj\": " + std::to_string(bg_obj.size()) +
               " templates; decor comes in pairs, so it needs an even number";
    }
    if (xPosition.size() < bg_obj.size()) {
        return "field \"xPosition\": " + std::to_string(xPosition.size()) + " offsets for " +
               std::to_string(bg_obj.size()) + " decor templates; needs one per template";
    }
    for (std::size_t k = 0; k < bg_obj.size(); ++k) {
        const std::string field = "bg_obj[" + std::to_string(k) + "]";
        if (std::string error = ride_checks::needTemplate(bg_obj[k], field); !error.empty()) {
            return error;
        }
        // Runs after needTemplate has passed for this entry, since the message below reads the
        // template's name.
        if (!ride_checks::rootCarries(bg_obj[k], std::type_index(typeid(engine::SpriteRenderer)))) {
            return "field \"" + field + "\": template \"" + bg_obj[k]->name() +
                   "\" has no SpriteRenderer on its root object (decor is mirrored through it)";
        }
    }
    return {};
}

// The collider must be on the segment's own object because showFeaturedElement looks for it there
// and not on children. With isShow off the width isn't read, so nothing is required.
std::string Show_Bg_Elements::validateOnObject(const engine::content::ObjectContent& object) const {
    if (!isShow) return {};
    return element_checks::need(object, {std::type_index(typeid(engine::BoxCollider2D))}, "isShow",
                                "a BoxCollider2D",
                                "its x size is the segment's length; the featured element "
                                "stands beyond its middle");
}

void Show_Bg_Elements::start() {
    showFixedElements();
    if (isShow) showFeaturedElement();
    showDecorRow();
    if (showSpaceBgElement) showPlanet();
}

void Show_Bg_Elements::showFixedElements() {
    for (const ELements& e : eLements) createElement(e.obj, e.x, e.y);
}

// Both lookups come before takeNext, so a segment that can't place its element leaves the shared
// cursor where it was for the next one.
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
    const float w = box->size().x;
    // The offset counts from the segment's x: a collider 20 wide gives 20 * 0.5 + 6 = 16. Without
    // a sequence there is no entry and nothing is placed.
    if (const ELementObj* entry = generator->takeNext()) {
        createElement(entry->obj, w * 0.5f + kFeaturedAhead, entry->y);
    }
}

void Show_Bg_Elements::showDecorRow() {
    // Rounds down to whole pairs, so that i + 1 is a valid index in the loop: 5 templates give 4,
    // and an empty list gives 0 and no decor.
    const std::size_t n = bg_obj.size() - bg_obj.size() % 2;
    if (xPosition.size() < n) {
        engine::Log::error("Show_Bg_Elements: segment \"" + gameObject().name() +
                           "\" has fewer x offsets than decor templates; no decor");
        return;
    }
    for (std::size_t i = 0; i < n; i += 2) {
        const int d = engine().random().range(0, 2);
        // The upper bound is exclusive, so k is 1 to 4 and covers each combination once: 1 flips
        // and swaps, 2 swaps, 3 flips, 4 does neither.
        const int k = engine().random().range(1, 5);
        const bool flip = k == 1 || k == 3;
        const bool swapped = k == 1 || k == 2;
        // As n is even, reaching 4 means that entry 5 exists too. The draw d has no effect on this
        // pair.
        if (i == 4) {
            // The third pair places both, their offsets exchanged for k 1 and 2.
            setTemplateFlip(bg_obj[4], flip);
            createElement(bg_obj[4], xPosition[swapped ? 5 : 4], kDecorHeight);
            setTemplateFlip(bg_obj[5], flip);
            createElement(bg_obj[5], xPosition[swapped ? 4 : 5], kDecorHeight);
            continue;
        }
        // One template of the pair is placed, the first for d = 0 and the second for d = 1.
        TemplateRef g = bg_obj[i + static_cast<std::size_t>(d)];
        // The first pair keeps the flip its templates have.
        if (i != 0) setTemplateFlip(g, flip);
        // With i = 2 and d = 1, template 3 stands at offset 3 for k 3 or 4, but at offset 2 for k
        // 1 or 2. With d = 0 both cases give offset 2.
        const float x = xPosition[swapped ? i : i + static_cast<std::size_t>(d)];
        createElement(g, x, kDecorHeight);
    }
}

void Show_Bg_Elements::showPlanet() {
    engine::GameObject* host = engine().find("GameController");
    auto* space = host != nullptr ? host->getComponent<GameManager_Space>() : nullptr;
    if (space == nullptr || space->planetObj == nullptr || space->planetImgs.empty()) {
        engine::Log::error(
            "Show_Bg_Elements: no GameManager_Space with a planet and pictures on an object "
            "named \"GameController\"; segment \"" +
            gameObject().name() + "\" shows no planet");
        return;
    }
    const int d = engine().random().range(1, 3);
    const int e = engine().random().range(0, 99);
    const float ownY = space->planetObj->root().position.y;
    // The planet starts at the segment's own x, between 1.00 and 2.98 above its template's height:
    // d = 2 and e = 50 over a template at 0.5 give 3.0.
    const engine::Vec3 at{transform().position().x, static_cast<float>(e) / 100.f + d + ownY, 0.f};
    engine::GameObject& copy = engine().instantiate(*space->planetObj, at);
    copy.setParent(&gameObject());
    copy.setName("planet0");
    // Stored before the renderer is checked, so planetObject() also finds a planet whose picture
    // couldn't be set.
    planet = copy.ref();

    auto* renderer = copy.getComponent<engine::SpriteRenderer>();
    if (renderer == nullptr) {
        engine::Log::error("Show_Bg_Elements: the planet template \"" + space->planetObj->name() +
                           "\" has no SpriteRenderer");
        return;
    }
    renderer->sprite = space->currentPicture();
    // "moon" and "earth" show only on every third turn; the other times the next picture
    // stands in. Either one moves the planet to a whole-number height.
    for (auto [name, count] : {std::pair{"moon", &moonCount}, std::pair{"earth", &earthCount}}) {
        // The name is read afresh for each entry, so an "earth" standing in for a "moon" is then
        // handled by its own counter. The reverse isn't checked again, as "moon" comes first.
        if (renderer->sprite == nullptr || renderer->sprite->name != name) continue;
        // Tested before the increment: counts 0, 3 and 6 keep the picture, while 1, 2, 4 and 5
        // replace it.
        if (*count % kPlanetPictureEvery != 0) {
            space->advancePicture();
            renderer->sprite = space->currentPicture();
        }
        // Counts each time the picture comes up, replaced or not; otherwise the count would stay
        // at 1 and the picture would not return.
        ++*count;
        engine::Vec3 p = copy.transform().position();
        // Replaces the height drawn above with 1, 2 or 3, without the template's own height.
        p.y = static_cast<float>(engine().random().range(1, 4));
        copy.transform().setPosition(p);
    }
    space->advancePicture();
}

engine::GameObject* Show_Bg_Elements::createElement(TemplateRef g, float x, float y) {
    if (g == nullptr) return nullptr;
    bool turn = false;
    if (isHouse(*g)) {
        // The flip is cleared on the template before it is copied; left set, the copy would be
        // both mirrored and turned.
        if (auto* r = g->editRootComponent<engine::SpriteRenderer>(); r != nullptr && r->flipX) {
            r->flipX = false;
            turn = true;
        }
    }
    const float segmentX = transform().position().x;
    engine::GameObject& copy = engine().instantiate(*g, {segmentX + x, y, 0.f});
    copy.setParent(&gameObject());
    if (turn) {
        // Turned about the up axis: a house shows its other side rather than a mirror image.
        copy.transform().setRotation(
            glm::angleAxis(180.f * engine::kDegToRad, engine::Vec3(0.f, 1.f, 0.f)));
    }
    return &copy;
}

// Changes the template itself, so the value holds for later copies until it is set again.
// showDecorRow therefore calls this just before each createElement, with false as well as true.
void Show_Bg_Elements::setTemplateFlip(TemplateRef g, bool flip) {
    if (g == nullptr) return;
    if (auto* r = g->editRootComponent<engine::SpriteRenderer>()) r->flipX = flip;
}
