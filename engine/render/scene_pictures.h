#pragma once
// The pictures a scene can show, each at the size the scene draws it, for a back-end that makes
// its pictures ahead of time (RenderBackend::prepareScene): the sprites of the scene's objects
// and of every template they (and those templates) can place, the sprites their animations and
// other fields swap in, at each object's authored scale; also the size a scale animation or a
// burst's flash swells a picture to, and burst particles at their largest; a template's own
// picture also mirrored, as builders flip it (unless it is a strip half as wide as the view or
// wider). One entry per sprite, size in whole pixels and mirroring.
#include <vector>

#include "engine/math.h"

namespace engine {

class Engine;
struct SpriteDraw;

// `pixelsPerUnit`: the main camera's screen pixels per world unit; `scale`: back-end pixels per
// screen pixel; `output`: the back-end's surface in pixels. Replaces `out`'s contents.
void gatherScenePictures(Engine& engine, float pixelsPerUnit, Vec2 scale, Vec2 output,
                         std::vector<SpriteDraw>& out);

}  // namespace engine
