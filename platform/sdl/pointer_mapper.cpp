/*
 * Turns each SDL mouse or touch event into at most one pointer event, placed in output pixels with
 * y pointing up. Call setSizes before map and again after a resize, because positions are scaled
 * by the sizes it stores. Between calls, mouseDown_ and fingers_ remember what is pressed, and
 * freePointer reads both to number a new finger.
 */
#include "platform/sdl/pointer_mapper.h"

#include <algorithm>

namespace frontend {

void PointerMapper::setSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight) {
    // Sizes of at least 1 keep fromWindow from dividing by zero when a window reports no area.
    window_ = {static_cast<float>(std::max(windowWidth, 1)),
               static_cast<float>(std::max(windowHeight, 1))};
    output_ = {static_cast<float>(std::max(outputWidth, 1)),
               static_cast<float>(std::max(outputHeight, 1))};
}

engine::Vec2 PointerMapper::fromWindow(float x, float y) const {
    // With an 800x600 window and a 1600x1200 output, (100, 50) scales to (200, 100) and flips to
    // (200, 1100).
    const engine::Vec2 px = engine::Vec2(x, y) * (output_ / window_);
    return {px.x, output_.y - px.y};
}

engine::Vec2 PointerMapper::fromTouch(float nx, float ny) const {
    // SDL gives touches as fractions from 0 to 1 measured from the top, so the window size plays
    // no part.
    return {nx * output_.x, (1.f - ny) * output_.y};
}

int PointerMapper::freePointer() const {
    // The mouse holds pointer 0 while pressed.
    for (int id = mouseDown_ ? 1 : 0;; ++id) {
        // With fingers on 0 and 2 and the mouse up, this returns 1.
        bool used = false;
        for (const auto& [finger, pointer] : fingers_) used = used || pointer == id;
        if (!used) return id;
    }
}

std::optional<engine::PointerInput> PointerMapper::map(const SDL_Event& e) {
    using engine::PointerPhase;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events; they are handled as touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // A repeated press, or a release without a press, changes nothing and is dropped.
            if (down == mouseDown_) break;
            mouseDown_ = down;
            return engine::PointerInput{
                down ? PointerPhase::Down : PointerPhase::Up, 0,
                fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))};
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            return engine::PointerInput{
                PointerPhase::Move, 0,
                fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))};
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId) != 0) break;
            const int id = freePointer();
            fingers_[e.tfinger.fingerId] = id;
            return engine::PointerInput{PointerPhase::Down, id,
                                        fromTouch(e.tfinger.x, e.tfinger.y)};
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            return engine::PointerInput{PointerPhase::Move, it->second,
                                        fromTouch(e.tfinger.x, e.tfinger.y)};
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            const int id = it->second;
            // This frees the number for the next finger, while the remaining fingers keep theirs.
            fingers_.erase(it);
            return engine::PointerInput{PointerPhase::Up, id, fromTouch(e.tfinger.x, e.tfinger.y)};
        }
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace frontend
