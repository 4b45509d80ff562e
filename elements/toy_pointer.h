#pragma once
// Where the primary pointer (the mouse on a desktop, the first finger) points in the world now,
// through the main camera as it stands this frame: the point a dragged toy follows.
#include "engine/engine.h"
#include "engine/input.h"

inline engine::Vec2 toyPointerWorld(engine::Engine& e) {
    return e.screenToWorld(e.input().primaryPosition());
}
