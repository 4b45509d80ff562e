// SDL mouse and touch events as the engine's pointer input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/pointer_mapper.h"

namespace {

using engine::PointerPhase;

// With the defaults this is a left button event of mouse 0; a case passes `which` or `button` only
// when that is what it tests.
SDL_Event mouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    // The braces zero the event, so a field that no helper sets reads as 0 and not as leftover
    // memory.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `which` stays 0 here, so the move counts as the mouse's own and not as one made from a touch.
SDL_Event mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window, 0 to 1 from its top left, unlike the window coordinates of
// the mouse helpers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Positions are in drawn pixels with y counted from the bottom: a mouse at (100, 60) gives x = 100
// * 2 = 200 and y = 720 - 60 * 2 = 600.
struct Expected {
    PointerPhase phase;
    int pointer;
    float x, y;
};

struct Case {
    std::string name;
    std::vector<SDL_Event> events;
    std::vector<std::optional<Expected>> expected;  // one per event; nullopt: nothing
};

TEST(PointerMapper, MouseIsTheFirstFingerAndFingersTakeFreePointers) {
    // A 640 x 360 window drawn at twice the pixels, as on a high-density screen.
    const std::vector<Case> cases = {
        {"mouse press, drag, release (y flipped, scaled to pixels)",
         {mouseButton(true, 100, 60), mouseMove(110, 60), mouseButton(false, 120, 70)},
         {Expected{PointerPhase::Down, 0, 200, 600}, Expected{PointerPhase::Move, 0, 220, 600},
          Expected{PointerPhase::Up, 0, 240, 580}}},
        {"moves without a press and other buttons are not pointers",
         {mouseMove(5, 5), mouseButton(true, 5, 5, 0, SDL_BUTTON_RIGHT)},
         {std::nullopt, std::nullopt}},
        {"mouse events made from touches are left to the touch events",
         {mouseButton(true, 5, 5, SDL_TOUCH_MOUSEID)},
         {std::nullopt}},
        {"first finger is pointer 0, the second 1; a new finger takes the lowest free number",
         {finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 9, 1.f, 0.f),
          finger(SDL_FINGERMOTION, 9, 0.5f, 0.25f), finger(SDL_FINGERUP, 7, 0.25f, 0.5f),
          finger(SDL_FINGERDOWN, 11, 0.f, 1.f), finger(SDL_FINGERUP, 12, 0.f, 0.f)},
         {Expected{PointerPhase::Down, 0, 320, 360}, Expected{PointerPhase::Down, 1, 1280, 720},
          Expected{PointerPhase::Move, 1, 640, 540}, Expected{PointerPhase::Up, 0, 320, 360},
          Expected{PointerPhase::Down, 0, 0, 0}, std::nullopt}},
        {"a finger while the mouse is held is not the primary pointer",
         {mouseButton(true, 0, 0), finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)},
         {Expected{PointerPhase::Down, 0, 0, 720}, Expected{PointerPhase::Down, 1, 640, 360}}},
    };
    for (const Case& c : cases) {
        // Held buttons and finger numbers carry over from event to event, so each case needs a
        // mapper of its own.
        frontend::PointerMapper mapper;
        // Window size first, then drawn pixels: mouse positions scale by 2, finger fractions by
        // 1280 and 720.
        mapper.setSizes(640, 360, 1280, 720);
        // Both lists are read with the same index below, so a length mismatch has to stop the test
        // here.
        ASSERT_EQ(c.events.size(), c.expected.size()) << c.name;
        for (std::size_t k = 0; k < c.events.size(); ++k) {
            const auto got = mapper.map(c.events[k]);
            const auto& want = c.expected[k];
            // This has to be an ASSERT: with an EXPECT the test would go on and read `got` while
            // it is empty.
            ASSERT_EQ(got.has_value(), want.has_value()) << c.name << ", event " << k;
            if (!want) continue;
            EXPECT_EQ(got->phase, want->phase) << c.name << ", event " << k;
            EXPECT_EQ(got->pointerId, want->pointer) << c.name << ", event " << k;
            EXPECT_FLOAT_EQ(got->position.x, want->x) << c.name << ", event " << k;
            EXPECT_FLOAT_EQ(got->position.y, want->y) << c.name << ", event " << k;
        }
    }
}

}  // namespace
