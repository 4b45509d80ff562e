#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ != nullptr && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ == nullptr || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled) {
        onEnable();
        if (!started_) engine().queueStart(*this);
    } else {
        onDisable();
    }
}

SequenceRef Component::startSequence(Sequence sequence) {
    return engine().sequences().start(owner_->ref(), std::move(sequence));
}

}  // namespace engine
