/*
 * Lists the root canvases, lays out their trees and resolves a screen point to a UI object. A hit
 * test does all three in that order, so rectangles are current when they are tested. Canvases are
 * searched from the last drawn to the first, and an object that is inactive or pending destruction
 * cuts off its whole subtree in both layout and search.
 */
#include "engine/ui/ui_system.h"

#include <span>

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool visible(const GameObject& o) {
    return o.activeInHierarchy() && !o.pendingDestroy();
}

void layoutTree(GameObject& o) {
    if (!visible(o)) return;
    // Over the components in place, without a list of them: this runs for every press.
    for (const auto& c : o.components()) {
        auto* group = dynamic_cast<HorizontalLayoutGroup*>(c.get());
        if (group != nullptr && group->enabled()) group->arrange();
    }
    // Children come after this object's own groups, because a nested group arranges inside the
    // rectangle its parent has just given it.
    for (GameObject* child : o.children()) layoutTree(*child);
}

bool takesHit(const GameObject& o, Vec2 canvasPoint) {
    const auto* rt = o.getComponent<RectTransform>();
    // An element carrying a canvas is no hit itself, but topmostHit has already searched its
    // children.
    if (rt == nullptr || o.getComponent<Canvas>() != nullptr) return false;
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g != nullptr && g->enabled() && g->raycastTarget &&
            rt->canvasRect().contains(canvasPoint)) {
            return true;
        }
    }
    return false;
}

// Children are drawn after their parent, so the last child is looked at first.
GameObject* topmostHit(GameObject& o, Vec2 canvasPoint) {
    if (!visible(o)) return nullptr;
    const auto& children = o.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = topmostHit(**it, canvasPoint)) return hit;
    }
    // The object's own rectangle is tested last and does not limit the search above, so a child
    // lying outside its parent can still be hit.
    return takesHit(o, canvasPoint) ? &o : nullptr;
}

}  // namespace

std::vector<Canvas*> rootCanvases(const Engine& engine) {
    std::vector<Canvas*> out;
    rootCanvases(engine, out);
    return out;
}

void rootCanvases(const Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    for (GameObject* o : engine.objects()) {
        if (!visible(*o)) continue;
        Canvas* c = o->getComponent<Canvas>();
        if (c == nullptr || !c->enabled()) continue;
        if (o->parent() != nullptr && o->parent()->getComponentInParent<Canvas>() != nullptr) {
            continue;
        }
        out.push_back(c);
    }
    // A stable insertion sort: there are few canvases, and it needs no buffer.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders in the order they were found: 1, 0, 1 becomes
        // 0, 1, 1 with the earlier 1 still ahead.
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void layoutUi(const Engine& engine) {
    layoutUi(rootCanvases(engine));
}

void layoutUi(std::span<Canvas* const> canvases) {
    for (Canvas* c : canvases) layoutTree(c->gameObject());
}

GameObject* uiHitTest(const Engine& engine, Vec2 screen) {
    std::vector<Canvas*> canvases;
    return uiHitTest(engine, screen, canvases);
}

GameObject* uiHitTest(const Engine& engine, Vec2 screen, std::vector<Canvas*>& canvases) {
    rootCanvases(engine, canvases);
    layoutUi(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        // Pixels become canvas units: at a scale factor of 2, pixel 960 is unit 480. Each canvas
        // has its own factor, so this is redone per canvas.
        const Vec2 point = screen / (*it)->scaleFactor();
        GameObject* hit = topmostHit((*it)->gameObject(), point);
        if (hit == nullptr) continue;
        if (Button* button = hit->getComponentInParent<Button>()) {
            // Only enabled is asked, not interactable, so a button that ignores clicks is still
            // returned and covers what lies beneath. With a disabled button the graphic itself is
            // returned.
            if (button->enabled()) return &button->gameObject();
        }
        return hit;
    }
    return nullptr;
}

}  // namespace engine
