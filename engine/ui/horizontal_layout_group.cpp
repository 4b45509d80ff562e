/*
 * Measures the children of an element and writes a row of positions into their RectTransforms.
 * arrange() takes the sizes first, turns the widths into slots and then places each child within
 * its slot. preferredSize() works the other way, adding up what the children need, and recurses
 * into nested groups through preferredSizeOf(). Since arrange() reads the element's own rectangle,
 * an outer group has to be arranged before the groups inside it.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// An inactive child, one about to be destroyed or one without a RectTransform gets no slot and
// adds no spacing. The pointers are borrowed from the children, so the list is built afresh for
// each use.
std::vector<RectTransform*> layoutChildren(const GameObject& parent) {
    std::vector<RectTransform*> out;
    for (GameObject* child : parent.children()) {
        if (!child->activeSelf() || child->pendingDestroy()) continue;
        if (auto* rt = child->getComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

}  // namespace

void RectOffset::reflect(content::Fields<RectOffset>& f) {
    f.field("left", &RectOffset::left);
    f.field("right", &RectOffset::right);
    f.field("top", &RectOffset::top);
    f.field("bottom", &RectOffset::bottom);
}

void HorizontalLayoutGroup::reflect(content::Fields<HorizontalLayoutGroup>& f) {
    f.field("padding", &HorizontalLayoutGroup::padding);
    f.field("spacing", &HorizontalLayoutGroup::spacing);
    f.field("childAlignment", &HorizontalLayoutGroup::childAlignment);
    f.field("childControlWidth", &HorizontalLayoutGroup::childControlWidth);
    f.field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
    f.field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth);
    f.field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight);
}

// Takes the larger value on each axis separately: a 50 by 20 graphic and a 30 by 40 one on the
// same object give 50 by 40. An object with neither kind of component gives zero.
Vec2 preferredSizeOf(const GameObject& object) {
    Vec2 size(0.f);
    for (const auto& c : object.components()) {
        if (const auto* g = dynamic_cast<const Graphic*>(c.get())) {
            size = glm::max(size, g->preferredSize());
        } else if (const auto* h = dynamic_cast<const HorizontalLayoutGroup*>(c.get())) {
            size = glm::max(size, h->preferredSize());
        }
    }
    return size;
}

Vec2 HorizontalLayoutGroup::preferredSize() const {
    const auto children = layoutChildren(gameObject());
    Vec2 size(static_cast<float>(padding.left + padding.right),
              static_cast<float>(padding.top + padding.bottom));
    float tallest = 0.f;
    for (const RectTransform* child : children) {
        const Vec2 pref = preferredSizeOf(child->gameObject());
        const float w = childControlWidth ? pref.x : child->sizeDelta.x;
        const float h = childControlHeight ? pref.y : child->sizeDelta.y;
        size.x += w;
        tallest = std::max(tallest, h);
    }
    // size() is unsigned, so without the test an empty list would wrap around to a huge number of
    // gaps.
    if (children.size() > 1) size.x += spacing * static_cast<float>(children.size() - 1);
    size.y += tallest;
    return size;
}

void HorizontalLayoutGroup::arrange() {
    const auto* self = gameObject().getComponent<RectTransform>();
    if (self == nullptr) return;
    const auto children = layoutChildren(gameObject());
    if (children.empty()) return;

    // Work in the element's own space: its lower-left corner at the origin.
    const Vec2 outer = self->layoutRect().size();
    const Vec2 innerMin(static_cast<float>(padding.left), static_cast<float>(padding.bottom));
    // Padding larger than the element leaves an inner size of zero instead of a negative one,
    // which would give children negative sizes.
    const Vec2 inner = glm::max(outer - Vec2(static_cast<float>(padding.left + padding.right),
                                             static_cast<float>(padding.top + padding.bottom)),
                                Vec2(0.f));
    const Vec2 align = alignmentFraction(childAlignment);
    const std::size_t n = children.size();
    const float gaps = spacing * static_cast<float>(n - 1);

    std::vector<Vec2> sizes(n);
    float sumWidth = 0.f;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2 pref = preferredSizeOf(children[k]->gameObject());
        // The laid-out size is read rather than sizeDelta, because a child with stretched anchors
        // gets part of its size from its parent.
        const Vec2 own = children[k]->layoutRect().size();
        sizes[k] = {childControlWidth ? pref.x : own.x, childControlHeight ? pref.y : own.y};
        sumWidth += sizes[k].x;
    }

    // Widths and the slots they sit in.
    const float free = inner.x - gaps - sumWidth;
    std::vector<float> slots(n);
    for (std::size_t k = 0; k < n; ++k) {
        float slot = sizes[k].x;
        // With inner.x = 300, one gap of 20 and widths 100 and 60, 120 is free, so each slot grows
        // by 60 to 160 and 120.
        if (free > 0.f && childForceExpandWidth) slot += free / static_cast<float>(n);
        // Testing sumWidth also keeps the division below from dividing by zero. With inner.x =
        // 200, a gap of 20 and widths 200 and 100, the slots become 120 and 60.
        if (free < 0.f && childControlWidth && sumWidth > 0.f) {
            // Too little room: controlled children shrink in proportion.
            slot = sizes[k].x * std::max(inner.x - gaps, 0.f) / sumWidth;
        }
        if (childControlWidth) sizes[k].x = slot;
        slots[k] = slot;
    }
    float used = gaps;
    for (float s : slots) used += s;
    // Uncontrolled children can need more than there is. The difference is then negative and the
    // row spills out by alignment: centred, 140 used of 100 starts 20 before the padding edge.
    float x = innerMin.x + (inner.x - used) * align.x;

    for (std::size_t k = 0; k < n; ++k) {
        Vec2 size = sizes[k];
        if (childControlHeight) {
            size.y = childForceExpandHeight ? inner.y : std::min(size.y, inner.y);
        }
        // A controlled width equals its slot, so this offset matters only for children that keep
        // their own width.
        const float left = x + (slots[k] - size.x) * align.x;
        const float bottom = innerMin.y + (inner.y - size.y) * align.y;
        RectTransform& rt = *children[k];
        // With both anchors at the lower-left corner, sizeDelta is the child's whole size. The
        // next pass therefore reads the same size back, and repeated calls do not make
        // uncontrolled children drift.
        rt.anchorMin = Vec2(0.f);
        rt.anchorMax = Vec2(0.f);
        rt.sizeDelta = size;
        // anchoredPosition places the pivot, not the corner: left = 10, width 100 and a pivot of
        // 0.5 give 60.
        rt.anchoredPosition = Vec2(left, bottom) + size * rt.pivot;
        x += slots[k] + spacing;
    }
}

}  // namespace engine
