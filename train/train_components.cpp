/*
 * Binds string names to the train's component types in a registry that the caller supplies. The
 * header just forward-declares that registry, so a caller can register everything without
 * including the component headers.
 */
#include "train/train_components.h"

#include "engine/content/registry.h"
#include "train/destroy_after_train.h"
#include "train/move_train.h"
#include "train/move_train_by_touch.h"
#include "train/over_head_dino.h"
#include "train/plat_form.h"
#include "train/smooth_follow_2d_camera.h"
#include "train/start_anime.h"
#include "train/train_body.h"
#include "train/train_chug.h"
#include "train/train_movement.h"
#include "train/train_singnal.h"
#include "train/train_wheel.h"

// The template argument picks the C++ type and the string is a separate key, so renaming a class
// leaves its registered name unchanged. The strings match the class names exactly, unusual
// spellings and underscores included.
void registerTrainComponents(engine::content::ComponentRegistry& registry) {
    // Drives, tilt, wheels, end platform and camera follow.
    registry.add<Move_Train>("Move_Train");
    registry.add<MoveTrainByTouch>("MoveTrainByTouch");
    registry.add<TrainMovement>("TrainMovement");
    registry.add<TrainWheel>("TrainWheel");
    registry.add<PlatForm>("PlatForm");
    registry.add<SmoothFollow2DCamera>("SmoothFollow2DCamera");
    // Engine taps, signal, overhead figure, clean-up behind the train, eye blinking.
    registry.add<TrainBody>("TrainBody");
    registry.add<TrainChug>("TrainChug");
    registry.add<TrainSingnal>("TrainSingnal");
    registry.add<OverHeadDino>("OverHeadDino");
    registry.add<DestroyAfterTrain>("DestroyAfterTrain");
    registry.add<Start_anime>("Start_anime");
}
