#pragma once
// Shared steps of the two touch drives: the bodies of the train and the pushes and brake
// applied to them.
#include <vector>

#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {
class Engine;
class Rigidbody2D;
}  // namespace engine

namespace train_drive {

// Every object tagged "body", in the scene's creation order. The scenes author the engine
// first, so element 0 (the body that is braked and run in) is the engine.
std::vector<engine::ObjectRef> captureBodies(engine::Engine& e);

// The rigid body on the object, or nullptr when the object is gone or has none.
engine::Rigidbody2D* rigidbodyOf(const engine::ObjectRef& body);

// Adds (force, 0) at (body x, body y - below) to every body whose speed is below speedLimit.
void pushBodies(const std::vector<engine::ObjectRef>& bodies, float force, float speedLimit,
                float below);

// Stops the first body dead when it moves, but slower than 2 units per second.
void brakeFirstBody(const std::vector<engine::ObjectRef>& bodies);

}  // namespace train_drive
