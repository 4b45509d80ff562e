/*
 * Registers the components of all parts of the game in one call.
 */
#include "app/game_components.h"

#include "app/app_components.h"
#include "elements/element_components.h"
#include "engine/content/registry.h"
#include "framework/register_framework.h"
#include "ride/ride_components.h"
#include "train/train_components.h"

void registerGameComponents(engine::content::ComponentRegistry& registry) {
    // This one name stands for the whole set, so a repeated call on the same registry adds
    // nothing.
    if (registry.find("GameManager") != nullptr) return;  // already registered
    NorrikPlugin::registerFrameworkComponents(registry);
    registerRideComponents(registry);
    registerTrainComponents(registry);
    registerElementComponents(registry);
    registerAppComponents(registry);
}
