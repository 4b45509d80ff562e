#include "app/game_components.h"

#include "engine/content/registry.h"
#include "framework/register_framework.h"
#include "ride/back_ground.h"
#include "ride/game_manager.h"
#include "train/follow_camera_stand_in.h"
#include "train/train_stand_in.h"

void registerGameComponents(engine::content::ComponentRegistry& registry) {
    if (registry.find("GameManager") != nullptr) return;  // already registered
    NorrikPlugin::registerFrameworkComponents(registry);

    // Ride level.
    registry.add<GameManager>("GameManager");
    registry.add<BackGround>("BackGround");

    // Train.
    registry.add<TrainStandIn>("TrainStandIn");
    registry.add<FollowCameraStandIn>("FollowCameraStandIn");
}
