/*
 * Adds the engine's component types to the given registry under the names passed here, then hands
 * the same registry to the physics registration so its types join them.
 */
#include "engine/content/builtins.h"

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/event_trigger.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/physics/register_physics.h"
#include "engine/sprite_renderer.h"
#include "engine/video/video_player.h"

namespace engine::content {

void registerEngineComponents(ComponentRegistry& registry) {
    // Camera has no reflect function of its own; its authored fields are listed here.
    ComponentType& camera = registry.add<Camera>("Camera");
    Fields<Camera> cameraFields;
    cameraFields.field("orthographicSize", &Camera::orthographicSize);
    cameraFields.field("backgroundColor", &Camera::backgroundColor);
    // The assignment replaces whatever field list the type had after add, so the two fields above
    // are all that Camera has at this point; another field has to go into cameraFields before this
    // line.
    camera.fields = std::move(cameraFields.list());

    registry.add<AudioSource>("AudioSource");
    registry.add<Animator>("Animator");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<VideoPlayer>("VideoPlayer");
    registry.add<EventTrigger>("EventTrigger");
    registry.add<ParticleBurst>("ParticleBurst");

    registerPhysicsComponents(registry);
}

}  // namespace engine::content
