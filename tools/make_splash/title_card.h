#pragma once
// The splash title card: a bright sky, a hill, the dinosaur in its red engine rolling in, and
// the game's name dropping in letter by letter.
#include "tools/make_splash/canvas.h"

namespace splash {

inline constexpr double kSplashSeconds = 3.0;

// Draws the card as it looks `t` seconds into the splash.
void drawTitleCard(Canvas& canvas, double t);

}  // namespace splash
