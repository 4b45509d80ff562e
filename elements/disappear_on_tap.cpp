#include "elements/disappear_on_tap.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"

void DisappearOnTap::reflect(engine::content::Fields<DisappearOnTap>& f) {
    f.operation("DestroyObj", &DisappearOnTap::DestroyObj);
}

void DisappearOnTap::DestroyObj() {
    // A second call before the end of the frame removes nothing more.
    if (gameObject().pendingDestroy()) return;
    engine().destroy(gameObject());
    ++tap_count;
}
