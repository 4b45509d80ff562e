/*
 * Draws one frame of an animated title card from the time and the canvas size alone, keeping no
 * state between calls, so frames can be drawn in any order. The background goes down first, then
 * the engine with its dinosaur, then the letters, and this order puts the later things in front.
 * Lengths are mostly written for a canvas 540 pixels high and multiplied by a scale s. The same
 * easing curve moves both the engine and the letters.
 */
#include "tools/make_splash/title_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace splash {
namespace {

// The dinosaur's and the train's colours.
const Colour kSkyTop = rgb(0x7fd3ff);
const Colour kSkyBottom = rgb(0xfff3b0);
const Colour kHill = rgb(0x7cd957);
const Colour kHillDark = rgb(0x55b83d);
const Colour kDino = rgb(0x5cc843);
const Colour kDinoBelly = rgb(0xffe066);
const Colour kSpots = rgb(0xff9f1c);
const Colour kEngine = rgb(0xff4b4b);
const Colour kCab = rgb(0x3b82f6);
const Colour kWheel = rgb(0x3d3d5c);
const Colour kHub = rgb(0xffd23f);
const Colour kInk = rgb(0x2b2d42);
const Colour kWhite = rgb(0xffffff);
const Colour kLetters[] = {rgb(0xff4b4b), rgb(0xff9f1c), rgb(0xffd23f),
                           rgb(0x5cc843), rgb(0x3b82f6), rgb(0xa66cff)};

// 5 x 7 block letters for the title.
struct Glyph {
    char c;
    // Top row first, with '#' for a filled cell. Each string needs five characters, since
    // drawLetter reads columns 0 to 4.
    std::array<const char*, 7> rows;
};
// Holds just the letters the title uses. A new title with other letters needs them added here,
// because drawTitle skips a character that has no glyph.
const Glyph kGlyphs[] = {
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
};

const Glyph* glyph(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// 0 -> 1 with an overshoot, for things that bounce into place.
double bounceIn(double p) {
    // Clamping holds the value at 0 before the start and at 1 after the end, where the factor 1 -
    // p removes the swing completely. The cosine turns negative at about p = 0.35, which lifts the
    // result above 1: p = 0.5 gives about 1.026.
    p = clamp01(p);
    return 1.0 - std::cos(p * 4.5) * std::exp(-p * 5.0) * (1.0 - p);
}

void drawLetter(Canvas& c, const Glyph& g, float x, float y, float cell, Colour colour) {
    // The dark outline of the whole letter is drawn before any coloured cell. In a single pass,
    // the outline of one cell would cover the colour of the neighbour drawn before it.
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (g.rows[static_cast<std::size_t>(row)][col] != '#') continue;
            c.roundedRect(x + col * cell - 3, y + row * cell - 3, cell + 6, cell + 6, cell * 0.45f,
                          kInk);
        }
    }
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (g.rows[static_cast<std::size_t>(row)][col] != '#') continue;
            // Growing each cell by half a pixel on every side makes neighbours overlap, so their
            // soft edges leave no dark seam between them.
            c.roundedRect(x + col * cell - 0.5f, y + row * cell - 0.5f, cell + 1, cell + 1,
                          cell * 0.2f, colour);
        }
    }
}

void drawTitle(Canvas& c, double t, float s) {
    constexpr std::string_view kTitle = "TIDDLEKIN TRAIN";
    const float cell = 9.f * s;
    const float advance = 6.f * cell;
    // Each letter takes five columns and a gap of one, and the gap after the last letter is taken
    // off. At s = 1 the 15 characters give 15 * 54 - 9 = 801 pixels, so on a 960-pixel canvas the
    // title starts at x = 79.5.
    const float width = static_cast<float>(kTitle.size()) * advance - cell;
    const float x0 = (static_cast<float>(c.width()) - width) / 2.f;
    const float restY = 60.f * s;
    // Counts drawn letters, so the space uses up no colour. Start times rise with i, so all the
    // letters before a visible one have been counted and it keeps its colour from frame to frame.
    int coloured = 0;
    for (std::size_t i = 0; i < kTitle.size(); ++i) {
        const Glyph* g = glyph(kTitle[i]);
        if (g == nullptr) continue;
        // The last letter, i = 14, starts at 1.38 s and lands half a second later, well before the
        // splash ends.
        const double start = 0.4 + 0.07 * static_cast<double>(i);
        const double drop = bounceIn((t - start) / 0.5);
        if (t < start) continue;
        // A letter begins 200 * s above its place, which is off the top of the canvas, and dips a
        // few pixels below it while drop is over 1.
        const float y = restY - static_cast<float>((1.0 - drop) * 200.0 * s);
        drawLetter(c, *g, x0 + static_cast<float>(i) * advance, y, cell,
                   kLetters[coloured++ % std::size(kLetters)]);
    }
}

void drawDinoInEngine(Canvas& c, float x, float y, float s, double t) {
    // (x, y): the engine's lower-left corner on the rails; it faces right, the way it travels.
    const float hop = static_cast<float>(std::fabs(std::sin(t * 7.0))) * 6.f * s;
    // Puffs of steam drift back from the chimney.
    for (int i = 0; i < 3; ++i) {
        // The three puffs run a third of a cycle apart, and a cycle lasts 1 / 0.9, about 1.1 s.
        // Opacity reaches 0 as p nears 1, so the jump back to the chimney is not seen.
        const double p = std::fmod(t * 0.9 + i / 3.0, 1.0);
        const float r = static_cast<float>(18 + 30 * p) * s;
        c.circle(x + 292 * s - static_cast<float>(p * 120) * s,
                 y - 220 * s - static_cast<float>(p * 130) * s, r, kWhite,
                 static_cast<float>(0.85 * (1.0 - p)));
    }
    // The dinosaur sits in the open cab: neck, head with a snout, spots, eye and smile.
    const float hx = x + 80 * s, hy = y - 250 * s - hop;
    // The neck reaches 40 * s below the top of the cab wall, which is drawn later and hides its
    // end. A hop lifts the dinosaur by at most 6 * s, so no gap opens.
    c.roundedRect(hx - 45 * s, hy + 10 * s, 80 * s, 130 * s, 34 * s, kDino);
    c.ellipse(hx + 15 * s, hy, 78 * s, 56 * s, kDino);
    c.ellipse(hx + 25 * s, hy + 26 * s, 52 * s, 20 * s, kDinoBelly);
    c.circle(hx - 30 * s, hy - 28 * s, 11 * s, kSpots);
    c.circle(hx - 2 * s, hy - 46 * s, 9 * s, kSpots);
    c.circle(hx - 28 * s, hy + 70 * s, 10 * s, kSpots);
    // At 30 frames a second the eye is shut for three frames, at 61/30, 62/30 and 63/30 s.
    const bool blink = t > 2.0 && t < 2.12;
    c.circle(hx + 38 * s, hy - 14 * s, 19 * s, kWhite);
    if (blink) {
        c.roundedRect(hx + 21 * s, hy - 17 * s, 34 * s, 6 * s, 3 * s, kInk);
    } else {
        c.circle(hx + 43 * s, hy - 12 * s, 10 * s, kInk);
        c.circle(hx + 46 * s, hy - 16 * s, 3.5f * s, kWhite);
    }
    c.roundedRect(hx + 48 * s, hy + 16 * s, 38 * s, 7 * s, 3.5f * s, kInk);
    // Engine: cab wall, boiler, chimney with its cap, lamp.
    c.roundedRect(x, y - 150 * s, 175 * s, 115 * s, 22 * s, kCab);
    c.roundedRect(x + 20 * s, y - 135 * s, 55 * s, 45 * s, 12 * s, kSkyTop);
    c.roundedRect(x + 140 * s, y - 130 * s, 210 * s, 95 * s, 40 * s, kEngine);
    c.roundedRect(x + 270 * s, y - 200 * s, 44 * s, 80 * s, 14 * s, kWheel);
    c.roundedRect(x + 258 * s, y - 214 * s, 68 * s, 26 * s, 13 * s, kEngine);
    c.circle(x + 352 * s, y - 84 * s, 18 * s, kHub);
    // Wheels with a turning spoke.
    const float wheelX[] = {70, 175, 280};
    for (float wx : wheelX) {
        const float cx = x + wx * s, cy = y - 30 * s;
        c.circle(cx, cy, 40 * s, kWheel);
        c.circle(cx, cy, 16 * s, kHub);
        // y grows downwards, so a rising angle turns clockwise on screen, as a wheel rolling to
        // the right does. The angle depends on time alone, so the wheels keep turning after the
        // engine has settled.
        const float a = static_cast<float>(t * 6.0);
        c.circle(cx + std::cos(a) * 27 * s, cy + std::sin(a) * 27 * s, 7 * s, kHub);
    }
}

}  // namespace

void drawTitleCard(Canvas& c, double t) {
    const float s = static_cast<float>(c.height()) / 540.f;
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    c.verticalGradient(kSkyTop, kSkyBottom);
    c.circle(w - 150 * s, 260 * s, 55 * s, rgb(0xffd23f));
    // Both hills are ellipses centred below the canvas, so only their tops show; this one rises
    // 140 * s above the bottom edge.
    c.ellipse(w * 0.25f, h + 120 * s, w * 0.55f, 260 * s, kHillDark);
    c.ellipse(w * 0.8f, h + 140 * s, w * 0.5f, 250 * s, kHill);
    // Rails.
    const float railY = h - 70 * s;
    c.roundedRect(0, railY, w, 10 * s, 5 * s, rgb(0x8d6e63));
    // The engine rolls in from the left and settles with a small bounce.
    const double arrive = bounceIn(t / 1.4);
    const float restX = w * 0.5f - 175 * s;
    // At t = 0 the engine is wholly off the left edge, as its lamp ends 370 * s from its corner.
    // On a 960 x 540 canvas it comes to rest at x = 305, after running on to about 323 at t = 0.7.
    const float x = static_cast<float>(-400.0 * s + arrive * (restX + 400.0 * s));
    drawDinoInEngine(c, x, railY - 2 * s, s, t);
    drawTitle(c, t, s);
}

}  // namespace splash
