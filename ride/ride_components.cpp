#include "ride/ride_components.h"

#include "engine/content/registry.h"
#include "ride/back_ground.h"
#include "ride/game_manager.h"

void registerRideComponents(engine::content::ComponentRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<BackGround>("BackGround");
}
