#pragma once
// A chain of links from a fixed hook to a Weight. The chain's root object sits at the hook; as
// it starts it places `links` copies of the link template one unit apart straight up from
// itself, each hinged to the one before (the first to the hook, mirrored on every other link),
// makes them its children and hangs the weight from the last one. Physics then lets the chain
// fall and hang.
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"

class Weight;
namespace engine {
class Rigidbody2D;
namespace content {
template <class T>
class Fields;
class StartTakes;
class Template;
}  // namespace content
}  // namespace engine

class Rope : public engine::Component {
  public:
    static constexpr int kMaxLinks = 200;

    // Editor-set.
    engine::ComponentRef<engine::Rigidbody2D> hook;   // the fixed body the first link hangs from
    const engine::content::Template* link = nullptr;  // sprite, Rigidbody2D and HingeJoint2D
    engine::ComponentRef<Weight> WeightBody;
    int links = 7;

    static void reflect(engine::content::Fields<Rope>& f);
    std::string validateContent() const override;

    // Its links: kept ready for the ropes of the segments placed while riding.
    void takesAtStart(engine::content::StartTakes& takes) const;
    void awake() override;
    void start() override;

    // Stops the weight, puts it back where it started and builds a new chain beside the old.
    void ReStart();
    // Stills every link (children tagged "Link").
    void Drag();

    engine::Vec3 home() const { return tf; }

  private:
    void buildChain();

    engine::Vec3 tf{0.f};  // the weight's position as the rope woke
    engine::ComponentRef<Weight> weigth;
};
