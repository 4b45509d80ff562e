// The physics components' checks of their authored numbers, run when content loads, so that a
// bad value is a load error naming its file, object, component and field rather than an
// assertion inside the physics library or a silently broken ride.
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/physics_limits.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {
namespace {

std::string firstProblem(std::initializer_list<std::string> problems) {
    for (const std::string& p : problems) {
        if (!p.empty()) return p;
    }
    return {};
}

}  // namespace

std::string Rigidbody2D::validateContent() const {
    using namespace physics_limits;
    // Only a dynamic body's mass reaches the simulation.
    return firstProblem({bodyType_ == BodyType::Dynamic ? factor("mass", mass_, true) : "",
                         factor("linearDrag", linearDrag_, false),
                         factor("angularDrag", angularDrag_, false),
                         std::abs(gravityScale_) <= kMaxFactor
                             ? std::string()
                             : std::string("field \"gravityScale\": must lie within ") +
                                   std::to_string(static_cast<long long>(kMaxFactor)) + " of 0"});
}

std::string Collider2D::validateContent() const {
    using namespace physics_limits;
    return firstProblem({withinLength("offset", offset_), factor("friction", friction_, false),
                         factor("bounciness", bounciness_, false),
                         factor("density", density_, false)});
}

std::string BoxCollider2D::validateContent() const {
    return firstProblem(
        {physics_limits::positiveSize("size", size_), Collider2D::validateContent()});
}

std::string CircleCollider2D::validateContent() const {
    return firstProblem(
        {physics_limits::positiveLength("radius", radius_), Collider2D::validateContent()});
}

// A joint's anchors sit on bodies within the world's reach; numbers beyond it make the solver
// produce non-finite poses.
std::string Joint2D::validateContent() const {
    return firstProblem({physics_limits::withinLength("anchor", anchor_),
                         physics_limits::withinLength("connectedAnchor", connectedAnchor_)});
}

std::string HingeJoint2D::validateContent() const {
    using namespace physics_limits;
    return firstProblem({Joint2D::validateContent(), signedFactor("lowerAngle", lowerAngle_),
                         signedFactor("upperAngle", upperAngle_),
                         signedFactor("motorSpeed", motorSpeed_),
                         factor("maxMotorTorque", maxMotorTorque_, false)});
}

std::string SpringJoint2D::validateContent() const {
    using namespace physics_limits;
    return firstProblem({Joint2D::validateContent(), nonNegativeLength("distance", distance_),
                         factor("frequency", frequency_, false),
                         factor("dampingRatio", dampingRatio_, false)});
}

}  // namespace engine
