#pragma once
// What the stand-in child can play with: the elements on screen that a press would reach and
// that answer pointers. Found by behaviour and by registered component names, so that element
// kinds added later take part without being listed: anything pressable is tapped, pipes,
// tunnels and mountains are pressed and held, weights and draggable things are dragged.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

struct PlayTarget {
    enum class Kind { Tap, Press, Drag };
    engine::ObjectRef object;
    engine::Vec2 screen{0.f};  // where a press reaches it
    Kind kind = Kind::Tap;
};

// The targets of this frame, in the engine's object order.
std::vector<PlayTarget> findPlayTargets(engine::Engine& e);

// The kind of element `object` is: the name of the copy it belongs to, without "(Clone)".
std::string kindName(const engine::GameObject& object);

// How the child plays with `object`.
PlayTarget::Kind playKindOf(const engine::GameObject& object);
