#include "train/train_components.h"

#include "engine/content/registry.h"
#include "train/follow_camera_stand_in.h"
#include "train/train_stand_in.h"

void registerTrainComponents(engine::content::ComponentRegistry& registry) {
    registry.add<TrainStandIn>("TrainStandIn");
    registry.add<FollowCameraStandIn>("FollowCameraStandIn");
}
