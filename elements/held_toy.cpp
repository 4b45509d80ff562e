/*
 * Mirrors one toy's hold into a shared flag; refresh() raises it again if other code cleared it.
 */
#include "elements/held_toy.h"

#include "train/move_train_by_touch.h"

void HeldToy::grab() {
    held_ = true;
    MoveTrainByTouch::tapObjTouch = true;
}

void HeldToy::refresh() {
    if (held_) MoveTrainByTouch::tapObjTouch = true;
}

void HeldToy::letGo() {
    if (!held_) return;
    held_ = false;
    MoveTrainByTouch::tapObjTouch = false;
}
