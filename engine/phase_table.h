#pragma once
// The started components that have per-frame callbacks, grouped by type for the passes.
//
// Each type that overrides update(), fixedUpdate() or lateUpdate() has one bucket, in the
// order its first component started; within a bucket, components keep their start order. A
// bucket's slot holds its component while that runs this frame (not destroyed, enabled, on an
// active object) and is empty otherwise, so a pass tests the one pointer it loads anyway
// instead of the component's flags. The engine refreshes a slot the moment one of those flags
// changes, so a pass sees a component disabled, enabled or destroyed earlier in that pass just
// as a flag check would. Slots are added only at start points and destroyed components leave
// only in compact() at the end of the frame: no list grows or shrinks while it is walked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/recycled_storage.h"

namespace engine {

class PhaseTable {
  public:
    // At its start; a component whose type has no per-frame callback is not kept.
    void add(Component& c);
    // After its destroyed, enabled or active flag changed.
    void refresh(Component& c) {
        if (c.phaseBucket_ == Component::kNoPhaseBucket) return;
        Bucket& b = buckets_[c.phaseBucket_];
        b.slots[c.phaseSlot_] = c.runsThisFrame() ? &c : nullptr;
        if (c.destroyed_) b.holdsDestroyed = true;
    }

    void runUpdates() const { run(update_, &ComponentHooks::update); }
    void runFixedUpdates() const { run(fixed_, &ComponentHooks::fixedUpdate); }
    void runLateUpdates() const { run(late_, &ComponentHooks::lateUpdate); }

    // Lets destroyed components go, keeping the others' order (end of frame).
    void compact();
    // Room for `extra` more components in each type's lists, and blocks kept ready for the
    // lists of types not started yet (at scene load).
    void reserveRoom(std::size_t extra);

  private:
    struct Bucket {
        const ComponentHooks* hooks = nullptr;
        // Recycled: a type first started while riding takes blocks kept ready at scene load.
        RecycledList<Component*> members;  // started and not yet compacted away, in start order
        RecycledList<Component*> slots;    // members[i] while it runs this frame, else null
        bool holdsDestroyed = false;
    };
    void run(const std::vector<std::uint32_t>& order, PhaseRunner ComponentHooks::*runner) const;
    static constexpr std::size_t kFirstRoom = 64;
    // Types a scene may start for the first time, its own at its first frame included (the
    // room is made at load, before they start).
    static constexpr std::size_t kTypesReady = 32;

    std::vector<Bucket> buckets_;
    std::vector<std::uint32_t> bucketOfType_;  // by ComponentHooks::typeIndex
    // Buckets whose type has that callback, in the order the types first started.
    std::vector<std::uint32_t> update_;
    std::vector<std::uint32_t> fixed_;
    std::vector<std::uint32_t> late_;
};

}  // namespace engine
