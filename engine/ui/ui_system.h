#pragma once
// The UI canvases of an engine taken together: layout, pointer hits and drawing order.
#include <span>
#include <vector>

#include "engine/math.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;

// Active root canvases (not inside another canvas) in drawing order: lower sortingOrder first,
// then creation order.
std::vector<Canvas*> rootCanvases(const Engine& engine);
// The same into `out` (cleared first), which keeps its capacity from frame to frame.
void rootCanvases(const Engine& engine, std::vector<Canvas*>& out);

// Runs every active layout group under the canvases, parents before children.
void layoutUi(const Engine& engine);
void layoutUi(std::span<Canvas* const> rootCanvases);

// The UI object under a screen point (pixels, origin lower-left), or nullptr: the topmost
// visible graphic that takes hits, handed to the nearest enclosing button when there is one.
// Every engine asks it first for each pointer press.
GameObject* uiHitTest(const Engine& engine, Vec2 screen);
// The same with `canvases` as the working list (its room kept, so a press takes no heap).
GameObject* uiHitTest(const Engine& engine, Vec2 screen, std::vector<Canvas*>& canvases);

}  // namespace engine
