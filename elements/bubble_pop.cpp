/*
 * A click destroys the bubble within the call, before the frame ends.
 */
#include "elements/bubble_pop.h"

#include "engine/engine.h"

void BubblePop::onPointerClick(const engine::PointerEvent&) {
    engine().destroyImmediate(gameObject());
}
