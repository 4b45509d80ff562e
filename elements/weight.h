#pragma once
// The weight at the end of a chain (Rope). The child drags it round a circle of
// `maximumDistance` about the chain's root; let go, it swings under physics. While it is held
// the screen-polling drive stands still (HeldToy). Once the train has touched its trigger it
// removes its whole rig when the train is more than 22.5 units away.
#include <string>

#include "elements/held_toy.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {
class AudioSource;
class HingeJoint2D;
class Rigidbody2D;
namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class Weight : public engine::Component {
  public:
    static constexpr float kRemoveDistance = 22.5f;
    static constexpr float kPushForce = -2000.f;  // onEnter(): a shove towards the train

    // Editor-set.
    float distanceFromChainEnd = 0.6f;  // the chain hangs this far below the weight's origin
    float maximumDistance = 8.15f;      // radius of the circle a dragged weight keeps to

    static void reflect(engine::content::Fields<Weight>& f);
    std::string validateContent() const override;
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onMouseDown() override;
    void onMouseDrag() override;
    void onMouseUp() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

    // Hangs the weight from the chain's last link (called by Rope).
    void ConnectRopeEnd(engine::Rigidbody2D* endRB);
    void onEnter();

    bool held() const { return hold_.held(); }
    bool near() const { return isNear; }
    bool marked() const { return isDestroy; }
    // The chain's root: the centre of the drag circle (none before the chain connects).
    engine::GameObject* chainRoot() const { return tf.get(); }
    engine::Rigidbody2D* lastLink() const;

  private:
    void placeOnCircle();

    engine::ComponentRef<engine::HingeJoint2D> joint;
    engine::ComponentRef<engine::Rigidbody2D> linkrb;
    engine::ObjectRef tf;
    engine::ComponentRef<engine::Rigidbody2D> rb;
    engine::ObjectRef train;
    bool isNear = false;
    bool isDestroy = false;
    engine::Vec3 screenPoint{0.f};
    engine::Vec3 offset{0.f};
    engine::ComponentRef<engine::AudioSource> audioSource;
    HeldToy hold_;
    // Where the last drag frame put the weight, and which way from the root (kept when the
    // pointer sits exactly on the root, where no direction can be taken).
    engine::Vec2 dragAt_{0.f};
    engine::Vec2 dragDirection_{0.f, 1.f};
    bool dragPending_ = false;  // a drag frame came; placed in update()
};
