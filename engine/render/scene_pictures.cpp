#include "engine/render/scene_pictures.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/animation/controller_store.h"
#include "engine/assets.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/particle_burst.h"
#include "engine/render/render_backend.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

// Particles spin: their pictures are drawn turned, which the back-ends keep unmirrored.
constexpr float kTurned = 45.f;
// Particles start at up to this times the burst's size (ParticleBurst's random spread).
constexpr float kLargestParticle = 1.2f;
// Growth below this is drawn from the picture's own size.
constexpr float kNoticeableGrowth = 1.05f;
// Template pictures narrower than this share of the view are made mirrored too.
constexpr float kLongestFlipped = 0.5f;

// How an authored tree's fields name sprites and templates: a scene's or a template's way.
struct Names {
    const content::SceneData* scene = nullptr;
    const content::Template* owner = nullptr;

    const Sprite* sprite(const std::string& name) const {
        return owner != nullptr ? owner->findSprite(name) : scene->findSprite(name);
    }
    const content::Template* templ(const std::string& name) const {
        return owner != nullptr ? owner->findTemplate(name) : scene->findTemplate(name);
    }
};

const nlohmann::json* field(const content::ComponentData& c, const char* name) {
    for (const content::FieldValue& f : c.fields) {
        if (f.info != nullptr && f.info->name == name) return &f.value;
    }
    return nullptr;
}

bool boolField(const content::ComponentData& c, const char* name, bool fallback) {
    const nlohmann::json* v = field(c, name);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
}

float numberField(const content::ComponentData& c, const char* name, float fallback) {
    const nlohmann::json* v = field(c, name);
    return v != nullptr && v->is_number() ? v->get<float>() : fallback;
}

bool isType(const content::ComponentData& c, const char* name) {
    return c.type != nullptr && c.type->name == name;
}

// A body that physics may turn (a swinging weight): not static, its rotation free.
bool turningBody(const content::ComponentData& c) {
    if (!isType(c, "Rigidbody2D") || boolField(c, "freezeRotation", false)) return false;
    const nlohmann::json* type = field(c, "bodyType");
    return type == nullptr || !type->is_string() || type->get<std::string>() != "Static";
}

// Every {"<kind>": "<name>"} inside `v`, at any depth (arrays and records of them too).
template <class F>
void eachNamed(const nlohmann::json& v, const char* kind, const F& found) {
    if (v.is_object()) {
        if (v.size() == 1) {
            const auto it = v.find(kind);
            if (it != v.end() && it->is_string()) {
                found(it->get<std::string>());
                return;
            }
        }
        for (const auto& item : v) eachNamed(item, kind, found);
    } else if (v.is_array()) {
        for (const auto& item : v) eachNamed(item, kind, found);
    }
}

class Gatherer {
  public:
    Gatherer(Engine& engine, float pixelsPerUnit, Vec2 scale, Vec2 output,
             std::vector<SpriteDraw>& out)
        : engine_(engine), pixels_(pixelsPerUnit * scale), output_(output), out_(out) {}

    void scene(const content::SceneData& data) {
        for (const content::ObjectData& o : data.objects) object(o, Vec3(1.f), 0.f, {&data});
        // Templates as they are found: each one's own templates join the queue.
        for (std::size_t k = 0; k < queue_.size(); ++k) {
            const content::Template* t = queue_[k];
            // A placed copy keeps its root's authored scale.
            object(t->root(), Vec3(1.f), 0.f, {nullptr, t}, 1.f, /*templateRoot=*/true);
        }
    }

    // The objects alive now, as they are (builders may have placed and scaled copies already).
    void live() {
        for (GameObject* o : engine_.objects()) {
            const Vec3 scale = o->transform().lossyScale();
            const Quat rotation = o->transform().rotation();
            const float angle = drawnAngleAboutViewAxis(rotation);
            o->forEachComponent<SpriteRenderer>([&](const SpriteRenderer& r) {
                const bool flipX = (r.flipX != (scale.x < 0.f)) != turnedAway(rotation);
                add(r.sprite, scale, flipX, r.flipY != (scale.y < 0.f), angle, 1.f);
            });
        }
    }

  private:
    // `growth`: how far an animated parent swells this object; `parentTurns`: a parent's body
    // may turn it.
    void object(const content::ObjectData& o, Vec3 parentScale, float parentAngle,
                const Names& names, float parentGrowth = 1.f, bool templateRoot = false,
                bool parentTurns = false) {
        const Vec3 scale = parentScale * o.scale;
        const float angle = parentAngle + o.rotation;
        bool flipX = false;
        bool flipY = false;
        bool turns = parentTurns;
        float growth = parentGrowth;
        std::vector<const Sprite*> sprites;
        for (const content::ComponentData& c : o.components) {
            const bool burst = isType(c, "ParticleBurst");
            for (const content::FieldValue& f : c.fields) {
                eachNamed(f.value, "template", [&](const std::string& name) {
                    const content::Template* t = names.templ(name);
                    if (t != nullptr && seen_.insert(t).second) queue_.push_back(t);
                });
                if (burst) continue;  // its sprite is the particles', sized apart
                eachNamed(f.value, "sprite", [&](const std::string& name) {
                    if (const Sprite* s = names.sprite(name)) sprites.push_back(s);
                });
            }
            turns = turns || turningBody(c);
            if (isType(c, "SpriteRenderer")) {
                flipX = boolField(c, "flipX", false);
                flipY = boolField(c, "flipY", false);
            } else if (isType(c, "Animator")) {
                growth = std::max(growth, animated(c, names, sprites));
            } else if (burst) {
                static const ParticleBurst defaults;
                growth = std::max(growth, numberField(c, "flashScale", defaults.flashScale));
                particles(c, names, numberField(c, "size", defaults.size));
            }
        }
        // Sprites named by any field of the object can be swapped into its renderer.
        for (const Sprite* s : sprites) {
            add(s, scale, flipX != (scale.x < 0.f), flipY != (scale.y < 0.f), angle, growth);
            // Builders flip a template's picture as they place copies (decor facing either
            // way); a strip as wide as half the view or more is never flipped, as its ends
            // would not meet the next one's.
            const float width = s->worldSize().x * std::fabs(scale.x) * pixels_.x;
            if (templateRoot && width * growth < kLongestFlipped * output_.x) {
                add(s, scale, flipX == (scale.x < 0.f), flipY != (scale.y < 0.f), angle, growth);
            }
            // Turned pictures are drawn from their plain one: a mirrored picture that swings
            // needs that too.
            if (turns) add(s, scale, false, false, kTurned, growth);
        }
        for (const content::ObjectData& child : o.children) {
            object(child, scale, angle, names, growth, false, turns);
        }
    }

    // The largest scale the animator's clips give and the sprites they show.
    float animated(const content::ComponentData& c, const Names& names,
                   std::vector<const Sprite*>& sprites) {
        const nlohmann::json* name = field(c, "controller");
        if (name == nullptr || !name->is_string() || name->get<std::string>().empty()) return 1.f;
        const auto controller =
            animation::loadController(engine_.config().contentDir, name->get<std::string>());
        if (controller == nullptr) return 1.f;
        float largest = 1.f;
        for (const auto& [clipName, clip] : controller->clips) {
            for (const animation::Keyframe& key : clip.keys) {
                if (key.scale) {
                    largest = std::max({largest, std::fabs(key.scale->x), std::fabs(key.scale->y)});
                }
                if (key.sprite) {
                    if (const Sprite* s = names.sprite(*key.sprite)) sprites.push_back(s);
                }
            }
        }
        return largest;
    }

    void particles(const content::ComponentData& c, const Names& names, float size) {
        const nlohmann::json* v = field(c, "sprite");
        if (v == nullptr) return;
        eachNamed(*v, "sprite", [&](const std::string& name) {
            const Sprite* s = names.sprite(name);
            if (s == nullptr || s->size.x <= 0.f || s->size.y <= 0.f) return;
            // Drawn square, `size` world units wide at the most.
            const float side = size * kLargestParticle;
            const Vec3 scale(side / s->worldSize().x, side / s->worldSize().y, 1.f);
            add(s, scale, false, false, kTurned, 1.f);
        });
    }

    void add(const Sprite* sprite, Vec3 scale, bool flipX, bool flipY, float angle, float growth) {
        if (sprite == nullptr) return;
        const Vec2 own = sprite->worldSize() * Vec2(std::fabs(scale.x), std::fabs(scale.y));
        push(sprite, own * pixels_, flipX, flipY, angle);
        if (growth > kNoticeableGrowth) push(sprite, own * growth * pixels_, flipX, flipY, angle);
    }

    void push(const Sprite* sprite, Vec2 size, bool flipX, bool flipY, float angle) {
        if (size.x < 0.5f || size.y < 0.5f) return;
        const bool upright = std::fabs(std::remainder(angle, 360.f)) < 1.f;
        const auto key = std::make_tuple(sprite, std::lround(size.x), std::lround(size.y),
                                         upright && flipX, upright && flipY, upright);
        if (!added_.insert(key).second) return;
        SpriteDraw d;
        d.sprite = sprite;
        d.size = size;
        d.angle = upright ? 0.f : angle;
        d.flipX = flipX;
        d.flipY = flipY;
        out_.push_back(d);
    }

    Engine& engine_;
    Vec2 pixels_;
    Vec2 output_;
    std::vector<SpriteDraw>& out_;
    std::vector<const content::Template*> queue_;
    std::set<const content::Template*> seen_;
    std::set<std::tuple<const Sprite*, long, long, bool, bool, bool>> added_;
};

}  // namespace

void gatherScenePictures(Engine& engine, float pixelsPerUnit, Vec2 scale, Vec2 output,
                         std::vector<SpriteDraw>& out) {
    out.clear();
    Gatherer gather(engine, pixelsPerUnit, scale, output, out);
    // What is alive first: the first frames need it soonest.
    gather.live();
    if (const content::SceneData* data = engine.scenes().activeSceneData()) gather.scene(*data);
}

}  // namespace engine
