/*
 * Starts a sequence that suspends itself for the wait, so frames go on running until it loads
 * "Home".
 */
#include "app/splash_screen1.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"

void SplashScreen1::reflect(engine::content::Fields<SplashScreen1>&) {}

void SplashScreen1::start() {
    startSequence(waitThenHome());
}

engine::Sequence SplashScreen1::waitThenHome() {
    co_await engine::WaitSeconds{kWaitSeconds};
    engine().scenes().loadScene("Home");
}
