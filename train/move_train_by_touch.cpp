/*
 * Polls the primary pointer in update(): a press sets a direction flag by its side of the engine
 * object, and the release clears both. The pointer is read before the early returns for the ride's
 * end and for a held object, so a release during either is still noticed. Only then are the bodies
 * captured in awake() run in, pushed or braked.
 */
#include "train/move_train_by_touch.h"

#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_manager.h"
#include "train/train_drive.h"

void MoveTrainByTouch::reflect(engine::content::Fields<MoveTrainByTouch>& f) {
    f.field("trainEngine", &MoveTrainByTouch::trainEngine);
    f.field("torque", &MoveTrainByTouch::torque);
    f.field("speedLimit", &MoveTrainByTouch::speedLimit);
}

void MoveTrainByTouch::awake() {
    Ebody = train_drive::captureBodies(engine());
}

void MoveTrainByTouch::playAudio() {
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
}

void MoveTrainByTouch::runIn() {
    engine::Rigidbody2D* rb = Ebody.empty() ? nullptr : train_drive::rigidbodyOf(Ebody.front());
    if (rb == nullptr) return;
    // Sets the velocity outright, dropping any vertical part: a speed of 8 becomes 5, while 5 or
    // less becomes 3.5.
    rb->setVelocity({rb->speed() > kFastRunInSpeed ? kFastRunInSpeed : kRunInSpeed, 0.f});
}

void MoveTrainByTouch::update() {
    engine::Input& input = engine().input();
    if (input.primaryWentDown()) {
        if (const engine::GameObject* e = trainEngine.get()) {
            const float px = input.primaryWorldPosition().x;
            const float ex = e->transform().position().x;
            // A press exactly at the engine's x sets neither flag.
            if (ex > px) isBack = true;
            if (ex < px) {
                isForward = true;
                // A press on the engine itself toots through the engine's own tap.
                if (input.hitTest(input.primaryPosition()) != e) playAudio();
            }
        } else if (!warnedNoEngine_) {
            // Warns on the first press only, not on every later one.
            warnedNoEngine_ = true;
            engine::Log::warning("MoveTrainByTouch on '" + gameObject().name() +
                                 "': no trainEngine object, touches are ignored");
        }
    }
    if (input.primaryWentUp()) {
        isBack = false;
        isForward = false;
    }
    if (GameManager::isEnd) {
        runIn();
        return;
    }
    // The flags survive this return, so a press still held when tapObjTouch clears drives the
    // train again.
    if (tapObjTouch) return;
    if (isForward) train_drive::pushBodies(Ebody, torque, speedLimit, kForceDrop);
    if (isBack) train_drive::brakeFirstBody(Ebody);
}
