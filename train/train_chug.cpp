/*
 * Turns the train's frame-to-frame movement into the volume of a looping sound. start() caches the
 * source and starts it silent; update() then measures speed, asks targetVolume() for a goal and
 * moves part of the way there.
 */
#include "train/train_chug.h"

#include <algorithm>
#include <cmath>

#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/transform.h"

void TrainChug::reflect(engine::content::Fields<TrainChug>& f) {
    f.field("train", &TrainChug::train);
    f.field("fullSpeed", &TrainChug::fullSpeed);
    f.field("loudest", &TrainChug::loudest);
    f.field("easing", &TrainChug::easing);
}

void TrainChug::start() {
    source_ = gameObject().getComponentRef<engine::AudioSource>();
    if (!source_) {
        engine::Log::error("TrainChug: \"" + gameObject().name() +
                           "\" has no AudioSource; the train is silent");
        return;
    }
    source_->loop = true;
    source_->setVolume(0.f);
    if (!source_->isPlaying()) source_->play();
}

float TrainChug::targetVolume(float speed) const {
    // A zero or negative fullSpeed gives full volume even at rest and keeps the division below
    // valid. With the defaults, speed 4 gives 0.45 * 4 / 8 = 0.225.
    if (fullSpeed <= 0.f) return loudest;
    return loudest * std::clamp(std::fabs(speed) / fullSpeed, 0.f, 1.f);
}

void TrainChug::update() {
    engine::AudioSource* source = source_.get();
    if (source == nullptr) return;
    const engine::Rigidbody2D* body = train.get();
    float speed = 0.f;
    if (body != nullptr) {
        // The drawn pose moves every frame; physics steps only five frames in six.
        const float x = body->gameObject().transform().drawnPose().position.x;
        const float dt = engine().time().deltaTime;
        // The first frame has no earlier x to compare with, so speed stays 0 rather than counting
        // the distance from lastX_'s initial 0 as motion.
        if (measured_ && dt > 0.f) speed = (x - lastX_) / dt;
        lastX_ = x;
        measured_ = true;
    }
    const float target = targetVolume(speed);
    // Clamping easing to 0..1 keeps a step from overshooting: from 0 towards 0.225 at 0.1, the
    // first frame reaches 0.0225.
    const float volume = source->volume + (target - source->volume) * std::clamp(easing, 0.f, 1.f);
    source->setVolume(volume);
}
