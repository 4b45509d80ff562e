/*
 * Handles the parts of a component that need its engine or owner, chiefly switching it on and off.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

std::size_t nextComponentTypeIndex() {
    static std::size_t next = 0;
    return next++;
}

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ != nullptr && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The passes learn of the change before the callbacks run.
    if (engine_ != nullptr) engine_->phases_.refresh(*this);
    // Before awake or on an inactive object, only the flag and the passes change; no callback
    // runs.
    if (owner_ == nullptr || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled) {
        onEnable();
        // Enabling again after start() has run does not queue it twice.
        if (!started_) engine().queueStart(*this);
    } else {
        onDisable();
    }
}

SequenceRef Component::startSequence(Sequence sequence) {
    return engine().sequences().start(owner_->ref(), std::move(sequence));
}

}  // namespace engine
