/*
 * Compares the train's x with the platform's on every update and, at the first crossing of the
 * limit, sets the shared flags that begin the ride's end.
 */
#include "train/plat_form.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "ride/game_manager.h"

void PlatForm::reflect(engine::content::Fields<PlatForm>& f) {
    f.field("limit", &PlatForm::limit);
}

void PlatForm::start() {
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void PlatForm::update() {
    // Latched, so isEnd is not raised again here if other code clears it.
    if (isNear) return;
    const engine::GameObject* t = train.get();
    if (t == nullptr) return;
    // With limit -10 and the platform at 200, this fires once the train's x exceeds 190.
    if (t->transform().position().x - transform().position().x > limit) {
        engine::Log::debug("Close to Platform");
        isNear = true;
        trainArrived = true;
        GameManager::isEnd = true;
    }
}
