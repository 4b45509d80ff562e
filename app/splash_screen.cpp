/*
 * Sets up the camera's VideoPlayer from code and leaves the scene change to its finish callback.
 * Without a player no callback would come, so "Home" is loaded directly.
 */
#include "app/splash_screen.h"

#include "engine/asset_files.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/video/video_player.h"

void SplashScreen::reflect(engine::content::Fields<SplashScreen>&) {}

void SplashScreen::start() {
    engine::GameObject* cameraObject = engine().find("Main Camera");
    engine::VideoPlayer* player =
        cameraObject != nullptr ? cameraObject->getComponent<engine::VideoPlayer>() : nullptr;
    if (player == nullptr) {
        engine::Log::error("SplashScreen: no VideoPlayer on \"Main Camera\"; loading \"Home\"");
        engine().scenes().loadScene("Home");
        return;
    }
    player->playOnAwake = false;
    player->renderMode = engine::VideoRenderMode::CameraNearPlane;
    // Joined as strings because the name starts with a slash; path's own / operator would take it
    // as absolute and drop the directory.
    player->url = engine::streamingAssetsPath(engine()).string() + kVideoName;
    player->isLooping = false;
    engine::Engine* e = &engine();
    // Set before play(), since an unreadable video ends at once.
    player->onFinished = [e](engine::VideoPlayer&) { e->scenes().loadScene("Home"); };
    player->play();
}
