#pragma once
// Builds live objects from validated content.
#include <map>
#include <string>

#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::content {

class ContentLibrary;
class Template;
struct SceneData;

// Places a copy of the template at `position` with `rotation`, named "<template>(Clone)".
// References inside the template point to the copy's own objects; references to the scene's
// objects (for templates authored in a scene) stay on those objects.
GameObject& instantiateTemplate(Engine& engine, const Template& tmpl, Vec3 position, Quat rotation);

// Keeps recycled storage ready for copies of each template the scene can place (its own and
// the library's shared ones): blocks for two copies of their components and list fields and of
// what those take as they start (start_takes.h), the copies they place included, so that the
// copies placed while riding take no heap even as their number reaches new heights. `library`
// may be null.
void prepareCopyStorage(const SceneData& scene, const ContentLibrary* library);

// Builds every object of the scene as authored and records the objects that have ids in `ids`
// (filled before any component wakes). False, with the error logged, if a value did not apply.
bool buildScene(Engine& engine, const SceneData& scene,
                std::map<std::string, ObjectRef, std::less<>>& ids);

}  // namespace engine::content
