/*
 * Fills the content registry with the application's own screen, menu, music and bedtime
 * components. registerGameComponents() calls it last, after the framework, ride, train and element
 * components.
 */
#include "app/app_components.h"

#include "app/animated_more_apps_handler.h"
#include "app/bedtime.h"
#include "app/grown_up_button.h"
#include "app/home_screen.h"
#include "app/menu_script.h"
#include "app/more_apps_handler.h"
#include "app/music_loader.h"
#include "app/parents_corner.h"
#include "app/rate_us_btn.h"
#include "app/ride_celebration.h"
#include "app/scene_music.h"
#include "app/scrollable_more_apps_handler.h"
#include "app/splash_screen.h"
#include "app/splash_screen1.h"
#include "engine/content/registry.h"

void registerAppComponents(engine::content::ComponentRegistry& registry) {
    // Each call ties a C++ type to the string under which the registry knows it. The two are
    // separate, so renaming a class leaves its registered name as it was, and changing the string
    // changes what a lookup by name finds.
    registry.add<SplashScreen>("SplashScreen");
    registry.add<SplashScreen1>("SplashScreen1");
    registry.add<HomeScreen>("HomeScreen");
    registry.add<MenuScript>("MenuScript");
    registry.add<MusicLoader>("MusicLoader");
    registry.add<RideCelebration>("RideCelebration");
    registry.add<AnimatedMoreAppsHandler>("AnimatedMoreAppsHandler");
    registry.add<ScrollableMoreAppsHandler>("ScrollableMoreAppsHandler");
    registry.add<MoreAppsHandler>("MoreAppsHandler");
    registry.add<RateUsBtn>("RateUsBtn");
    registry.add<GrownUpButton>("GrownUpButton");
    registry.add<ParentsCorner>("ParentsCorner");
    registry.add<Bedtime>("Bedtime");
    registry.add<SceneMusic>("SceneMusic");
}
