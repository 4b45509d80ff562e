#include "train/train_singnal.h"

#include <cmath>
#include <string>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "train/plat_form.h"

void TrainSingnal::reflect(engine::content::Fields<TrainSingnal>& f) {
    f.field("stop", &TrainSingnal::stop);
    f.field("anime", &TrainSingnal::anime);
    f.field("audio", &TrainSingnal::audio);
}

void TrainSingnal::start() {
    // An authoring fault: the hold still runs, skipping what is missing.
    std::string missing;
    if (!stop) missing += " stop";
    if (!anime) missing += " anime";
    if (!audio) missing += " audio";
    if (!missing.empty()) {
        engine::Log::error("TrainSingnal: \"" + gameObject().name() + "\" is missing:" + missing);
    }
}

void TrainSingnal::update() {
    if (!passing_ || holding_) return;
    const float edge = areaRightEdge();
    // Walks the objects in place: this runs every frame while a train passes.
    for (const engine::GameObject* o : engine().objects()) {
        if (!o->compareTag("body") || !o->activeInHierarchy() || o->pendingDestroy()) continue;
        if (o->transform().position().x <= edge) return;
    }
    passing_ = false;  // the whole train is past: the next one is held again
}

float TrainSingnal::areaRightEdge() const {
    const float x = transform().position().x;
    const auto* box = gameObject().getComponent<engine::BoxCollider2D>();
    if (box == nullptr) return x;
    const float scale = std::abs(transform().lossyScale().x);
    return x + (box->offset().x + box->size().x * 0.5f) * scale;
}

void TrainSingnal::onTriggerEnter2D(engine::Collider2D& other) {
    const engine::GameObject& entering = other.gameObject();
    if (!entering.compareTag("body")) return;
    if (passing_) return;  // a car of the train already being held
    passing_ = true;
    holding_ = true;
    // Set before isEnd, so that the list-based builder does not take the hold for the ride's end.
    GameController::isShowMenu = true;
    engine::Log::debug("ENter=" + entering.tag());
    GameManager::isEnd = true;
    startSequence(hold());
}

engine::Sequence TrainSingnal::hold() {
    engine::Log::debug("ENter time");
    co_await engine::WaitSeconds{kHoldSeconds};
    if (auto* a = anime.get()) a->setTrigger("isClick");
    playAudio();
    // Removed once: a later hold finds it gone (or already on its way out this frame).
    if (engine::GameObject* s = stop.get(); s != nullptr && !s->pendingDestroy()) {
        engine().destroy(*s);
    }
    holding_ = false;
    if (PlatForm::trainArrived) {
        engine::Log::debug("Signal cleared; the ride's end goes on");
        co_return;
    }
    GameController::isShowMenu = false;
    GameManager::isEnd = false;
    engine::Log::debug("Signal cleared");
}

void TrainSingnal::playAudio() {
    if (auto* a = audio.get()) a->play();
}
