/*
 * Builds a chain by copying one link template and hinging each copy to the body before it, then
 * hands the last body to the weight. awake records the weight's position, start copies the weight
 * reference and builds, and ReStart uses both to put the weight back before it builds again. A
 * missing hook or weight is logged in start and the chain is still built.
 */
#include "elements/rope.h"

#include <algorithm>

#include "elements/weight.h"
#include "engine/content/registry.h"
#include "engine/content/start_takes.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"

void Rope::reflect(engine::content::Fields<Rope>& f) {
    f.field("hook", &Rope::hook);
    f.field("link", &Rope::link);
    f.field("WeightBody", &Rope::WeightBody);
    f.field("links", &Rope::links);
    f.operation("ReStart", &Rope::ReStart);
    f.operation("Drag", &Rope::Drag);
}

std::string Rope::validateContent() const {
    if (links > kMaxLinks) {
        return "field \"links\": at most " + std::to_string(kMaxLinks) + ", got " +
               std::to_string(links);
    }
    // A rope without links is valid and needs no template, so this comes before the template
    // checks.
    if (links <= 0) return {};  // builds nothing
    if (link == nullptr) return "field \"link\": needs the link template the chain is made of";
    const std::string lead = "field \"link\": template \"" + link->name() + "\" needs ";
    if (link->rootComponent<engine::Rigidbody2D>() == nullptr)
        return lead + "a Rigidbody2D on its root (each link swings)";
    if (link->rootComponent<engine::HingeJoint2D>() == nullptr)
        return lead + "a HingeJoint2D on its root (each link hangs from the one before)";
    if (link->rootComponent<engine::SpriteRenderer>() == nullptr)
        return lead + "a SpriteRenderer on its root (the link's picture)";
    return {};
}

void Rope::takesAtStart(engine::content::StartTakes& takes) const {
    // Announces one copy per link, held to kMaxLinks; a rope that builds nothing announces
    // nothing.
    if (links > 0 && link != nullptr) {
        takes.copies(*link, static_cast<std::size_t>(std::min(links, kMaxLinks)));
    }
}

void Rope::awake() {
    // Read here and not in start, so that it is taken before this rope's chain is attached to the
    // weight.
    if (const Weight* w = WeightBody.get()) tf = w->transform().position();
}

void Rope::start() {
    weigth = WeightBody;
    if (weigth.get() == nullptr) {
        engine::Log::warning("Rope on \"" + gameObject().name() +
                             "\": no WeightBody; the chain hangs without a weight");
    }
    if (hook.get() == nullptr) {
        engine::Log::warning("Rope on \"" + gameObject().name() +
                             "\": no hook; the first link hangs where it is made");
    }
    buildChain();
}

void Rope::buildChain() {
    if (links <= 0 || link == nullptr) return;
    // This is the template's own renderer, not a copy's, so the mirroring set in the loop stays on
    // the template afterwards.
    auto* sprite = link->editRootComponent<engine::SpriteRenderer>();
    engine::Rigidbody2D* previous = hook.get();
    const engine::Vec3 root = transform().position();
    for (int i = 0; i < links; ++i) {
        // Copies take the template's current mirroring, so the links alternate.
        if (sprite != nullptr) sprite->flipX = i % 2 == 0;
        // Seven links stand at 0 to 6 units above the root.
        engine::GameObject& copy =
            engine().instantiate(*link, root + engine::Vec3(0.f, static_cast<float>(i), 0.f));
        if (auto* hinge = copy.getComponent<engine::HingeJoint2D>()) {
            hinge->setConnectedBody(previous != nullptr ? previous->gameObject().ref()
                                                        : engine::ObjectRef{});
            // Without a hook the first link turns about where it is made, not the world's origin.
            if (previous == nullptr && !hinge->autoConfigureConnectedAnchor()) {
                // With no connected body the anchor is a world point. An unrotated, unscaled link
                // at (4, 2) with anchor (0, 0.5) is pinned at (4, 2.5).
                const engine::Vec3 at = copy.transform().transformPoint(
                    engine::Vec3(hinge->anchor().x, hinge->anchor().y, 0.f));
                hinge->setConnectedAnchor({at.x, at.y});
            }
        }
        copy.setParent(&gameObject());
        auto* body = copy.getComponent<engine::Rigidbody2D>();
        // Each link but the last becomes the body the next one hangs from. With links = 1 the only
        // link hangs from the hook and also carries the weight.
        if (i < links - 1) {
            previous = body;
        } else if (Weight* w = weigth.get()) {
            w->ConnectRopeEnd(body);
        }
    }
}

void Rope::ReStart() {
    if (Weight* w = weigth.get()) {
        if (auto* body = w->gameObject().getComponent<engine::Rigidbody2D>()) {
            // The motion is cleared first, so the weight does not carry its old swing into the new
            // chain.
            body->setVelocity({0.f, 0.f});
            body->setAngularVelocity(0.f);
            body->moveTo({tf.x, tf.y});
        }
        // Body and transform are both sent to tf, and this happens before buildChain attaches the
        // new last link.
        w->transform().setPosition(tf);
    }
    buildChain();
}

void Rope::Drag() {
    const auto& children = gameObject().children();
    for (std::size_t k = 0; k < children.size(); ++k) {
        engine::GameObject* child = children[k];
        // Other children are passed over, while links of every chain still parented here are
        // stilled, including those from before a ReStart.
        if (!child->compareTag("Link")) continue;
        if (auto* body = child->getComponent<engine::Rigidbody2D>()) {
            // A single stop, not a hold: gravity and the hinges can move the links again
            // afterwards.
            body->setVelocity({0.f, 0.f});
            body->setAngularVelocity(0.f);
        }
        engine::Log::debug("kjasbdkj" + std::to_string(k));
    }
}
