/*
 * Watches the straight-line distance to the object tagged "body" and destroys its own object once
 * that target has come near and gone away again. start() finds the target; update() first latches
 * isNear, which also picks the removal multiple, and from then on compares the distance with the
 * collider width. Each removal lowers GameManager::bg_clone_count, which GameManager::update()
 * tests before it builds more track.
 */
#include "ride/back_ground.h"

#include <array>
#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "ride/game_manager.h"

void BackGround::start() {
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void BackGround::update() {
    engine::GameObject* t = train.get();
    if (t == nullptr || gameObject().pendingDestroy()) return;
    const engine::Vec3 here3 = transform().position();
    const engine::Vec3 there3 = t->transform().position();
    const float distance = glm::distance(engine::Vec2(here3), engine::Vec2(there3));

    // A segment placed ahead is far away too, so without this latch it would be destroyed before
    // the train got there.
    if (!isNear) {
        if (distance >= kNearDistance) return;
        isNear = true;
        const bool longer = keepsLonger(gameObject().name()) || gameObject().compareTag("block");
        dis = longer ? 6 : 2;
    }

    const auto* box = gameObject().getComponent<engine::BoxCollider2D>();
    if (box == nullptr) {
        if (!warnedNoCollider) {
            engine::Log::error("BackGround: \"" + gameObject().name() + "\" has no BoxCollider2D");
            warnedNoCollider = true;
        }
        return;
    }
    // With a collider 20 units wide the object goes beyond 40 units at dis 2, or beyond 120 at dis
    // 6.
    if (distance > box->size().x * static_cast<float>(dis)) {
        engine().destroy(gameObject());
        --GameManager::bg_clone_count;
        if (returnsTwo(gameObject().name())) --GameManager::bg_clone_count;
    }
}

bool BackGround::keepsLonger(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kNames = {"UpperHole(Clone)", "Monkey(Clone)",
                                                               "Mountant(Clone)", "Plant(Clone)"};
    for (auto n : kNames) {
        if (n == name) return true;
    }
    return false;
}

bool BackGround::returnsTwo(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kNames = {
        "baw1(Clone)", "baw2(Clone)",   "baw3(Clone)",       "buw1(Clone)",        "buw2(Clone)",
        "buw3(Clone)", "ground(Clone)", "min_bridge(Clone)", "tunnelGround(Clone)"};
    for (auto n : kNames) {
        if (n == name) return true;
    }
    return false;
}
