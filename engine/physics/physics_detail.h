#pragma once
// Conversions and helpers shared by the physics layer's sources (not for game code).
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

class Collider2D;

namespace physics_detail {

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Sum of the transform versions from `o` up to (not including) `stop`: it changes whenever
// game code moves, turns or scales the object or one of those ancestors.
inline std::uint32_t versionKey(const GameObject& o, const GameObject* stop = nullptr) {
    std::uint32_t key = 0;
    for (const GameObject* p = &o; p != nullptr && p != stop; p = p->parent()) {
        key += p->transform().version();
    }
    return key;
}

inline Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// The angle equal to `target` modulo a full turn that lies nearest to `current`, so that
// teleports do not make joint angles jump by whole turns.
inline float nearestAngle(float target, float current) {
    constexpr float kTurn = 6.2831853071795864f;
    return current + std::remainder(target - current, kTurn);
}

}  // namespace physics_detail
}  // namespace engine
