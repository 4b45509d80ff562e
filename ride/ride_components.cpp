/*
 * Gives the component registry the eight ride component types in one call, each paired with the
 * string it is registered under.
 */
#include "ride/ride_components.h"

#include "engine/content/registry.h"
#include "ride/back_ground.h"
#include "ride/bg_planet.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/game_manager_space.h"
#include "ride/gm_elements_generator.h"
#include "ride/hill_set_objects.h"
#include "ride/show_bg_elements.h"

// Each string is spelled out apart from its type, so renaming a class leaves its registered name
// as it was.
void registerRideComponents(engine::content::ComponentRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<BackGround>("BackGround");
    registry.add<GameController>("GameController");
    registry.add<GM_Elements_Generator>("GM_Elements_Generator");
    registry.add<Show_Bg_Elements>("Show_Bg_Elements");
    registry.add<GameManager_Space>("GameManager_Space");
    registry.add<Bg_Planet>("Bg_Planet");
    registry.add<Hill_set_Objects>("Hill_set_Objects");
}
