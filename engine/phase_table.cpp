/*
 * Files started components into one bucket per type and runs a phase by handing a bucket's whole
 * slot array to that type's runner. In a bucket, members and slots run in parallel, and a
 * component's phaseSlot_ is its index in both. refresh() writes through that index, so whatever
 * moves a component must update it, as compact() does.
 */
#include "engine/phase_table.h"

#include <algorithm>

namespace engine {

void PhaseTable::add(Component& c) {
    const ComponentHooks& h = *c.hooks_;
    if (h.update == nullptr && h.fixedUpdate == nullptr && h.lateUpdate == nullptr) return;
    if (h.typeIndex >= bucketOfType_.size())
        bucketOfType_.resize(h.typeIndex + 1, Component::kNoPhaseBucket);
    // A reference, so the assignment below records the new bucket for the type. Buckets are not
    // removed, which keeps these indices valid.
    std::uint32_t& index = bucketOfType_[h.typeIndex];
    if (index == Component::kNoPhaseBucket) {
        index = static_cast<std::uint32_t>(buckets_.size());
        buckets_.push_back({&h, {}, {}, false});
        // Types come with crowds of their kind along a ride: room for one from the start.
        buckets_.back().members.reserve(kFirstRoom);
        buckets_.back().slots.reserve(kFirstRoom);
        if (h.update != nullptr) update_.push_back(index);
        if (h.fixedUpdate != nullptr) fixed_.push_back(index);
        if (h.lateUpdate != nullptr) late_.push_back(index);
    }
    Bucket& b = buckets_[index];
    c.phaseBucket_ = index;
    c.phaseSlot_ = static_cast<std::uint32_t>(b.members.size());
    b.members.push_back(&c);
    // The slot starts empty; refresh() fills it if the component runs this frame, and needs
    // phaseBucket_ and phaseSlot_ set first.
    b.slots.push_back(nullptr);
    refresh(c);
}

void PhaseTable::run(const std::vector<std::uint32_t>& order,
                     PhaseRunner ComponentHooks::*runner) const {
    for (const std::uint32_t index : order) {
        const Bucket& b = buckets_[index];
        (b.hooks->*runner)(b.slots.data(), b.slots.size());
    }
}

void PhaseTable::reserveRoom(std::size_t extra) {
    for (Bucket& b : buckets_) {
        b.members.reserve(b.members.size() + extra);
        b.slots.reserve(b.members.size() + extra);
    }
    // Two blocks per expected type, one for its members and one for its slots.
    RecycledStorage::reserve(kFirstRoom * sizeof(Component*), 2 * kTypesReady);
    buckets_.reserve(buckets_.size() + kTypesReady);
    update_.reserve(update_.size() + kTypesReady);
    fixed_.reserve(fixed_.size() + kTypesReady);
    late_.reserve(late_.size() + kTypesReady);
    // Type indices count every component type used, with per-frame callbacks or not.
    bucketOfType_.reserve(bucketOfType_.size() + 8 * kTypesReady);
}

void PhaseTable::compact() {
    for (Bucket& b : buckets_) {
        if (!b.holdsDestroyed) continue;
        b.holdsDestroyed = false;
        // Erasing shifts later members down: with the second of three destroyed, the third moves
        // from slot 2 to 1. Hence the loop renumbers the survivors and rebuilds their slots.
        std::erase_if(b.members, [](const Component* c) { return c->destroyed_; });
        b.slots.resize(b.members.size());
        for (std::size_t i = 0; i < b.members.size(); ++i) {
            Component& c = *b.members[i];
            c.phaseSlot_ = static_cast<std::uint32_t>(i);
            b.slots[i] = c.runsThisFrame() ? &c : nullptr;
        }
    }
}

}  // namespace engine
