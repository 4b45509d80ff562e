#pragma once
// Builds live objects from validated content.
#include "engine/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::content {

class Template;

// Places a copy of the template at `position` with `rotation`, named "<template>(Clone)".
// References inside the template point to the copy's own objects; references to the scene's
// objects (for templates authored in a scene) stay on those objects.
GameObject& instantiateTemplate(Engine& engine, const Template& tmpl, Vec3 position, Quat rotation);

}  // namespace engine::content
