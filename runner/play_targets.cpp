#include "runner/play_targets.h"

#include <array>
#include <string_view>
#include <typeindex>

#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/collider2d.h"

namespace {

// Kept clear of the screen's edges and of the buttons along its top.
constexpr float kMarginX = 0.04f;
constexpr float kBottom = 0.04f;
constexpr float kTop = 0.8f;

constexpr std::array<std::string_view, 3> kPressed = {"Pipe", "UpperTurnnel", "Mountain"};
constexpr std::array<std::string_view, 4> kDragged = {"Weight", "DragObject", "Block", "Rope"};
// The drive's touch pad answers every press in front of the track: not a toy.
constexpr std::string_view kDrivePad = "Move_Train";

std::string_view registeredName(const engine::Component& c) {
    const auto* type =
        engine::content::ComponentRegistry::global().find(std::type_index(typeid(c)));
    return type != nullptr ? std::string_view(type->name) : std::string_view{};
}

template <std::size_t N>
bool among(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view n : names) {
        if (n == name) return true;
    }
    return false;
}

bool answersPointer(const engine::GameObject& o) {
    bool answers = false;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (registeredName(*c) == kDrivePad) return false;
        answers = answers || c->answersPointer();
    }
    return answers;
}

}  // namespace

std::string kindName(const engine::GameObject& object) {
    // The nearest copy of a template, going up (an element placed inside a segment copy is its
    // own copy); else the topmost object.
    constexpr std::string_view kClone = "(Clone)";
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        const std::string& name = o->name();
        if (name.size() > kClone.size() && name.ends_with(kClone)) {
            return name.substr(0, name.size() - kClone.size());
        }
        if (o->parent() == nullptr) return name;
    }
    return object.name();
}

PlayTarget::Kind playKindOf(const engine::GameObject& object) {
    if (object.compareTag("Weight")) return PlayTarget::Kind::Drag;
    PlayTarget::Kind kind = PlayTarget::Kind::Tap;
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            const std::string_view name = registeredName(*c);
            if (among(name, kDragged)) return PlayTarget::Kind::Drag;
            if (among(name, kPressed)) kind = PlayTarget::Kind::Press;
        }
    }
    return kind;
}

std::vector<PlayTarget> findPlayTargets(engine::Engine& e) {
    std::vector<PlayTarget> out;
    const engine::Camera* cam = e.mainCamera();
    if (cam == nullptr) return out;
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    for (engine::GameObject* o : e.objects()) {
        if (o->pendingDestroy() || o->getComponent<engine::Collider2D>() == nullptr) continue;
        if (!answersPointer(*o)) continue;
        const engine::Vec3 p = o->transform().position();
        const engine::Vec2 screen = cam->worldToScreen({p.x, p.y});
        if (screen.x < kMarginX * w || screen.x > (1.f - kMarginX) * w || screen.y < kBottom * h ||
            screen.y > kTop * h) {
            continue;
        }
        // Only where a press would reach it: not under a button or a nearer collider.
        if (e.input().hitTest(screen) != o) continue;
        out.push_back({o->ref(), screen, playKindOf(*o)});
    }
    return out;
}
