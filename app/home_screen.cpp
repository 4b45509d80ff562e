/*
 * Leads from the home screen to the selection screen on a click; the event can follow loadScene()
 * because the scene change waits for the frame's end.
 */
#include "app/home_screen.h"

#include "app/flow_events.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"

void HomeScreen::reflect(engine::content::Fields<HomeScreen>&) {}

void HomeScreen::onPointerClick(const engine::PointerEvent&) {
    engine().scenes().loadScene("SelectionScreen");
    flow_events::send(engine(), "Game Started");
}
