/*
 * Teaches the content registry to read the physics components. A codec turns body-type text into
 * the enum, the reflect functions tie authored field names to members, and
 * registerPhysicsComponents enters the component types under their names. The colliders and the
 * joints each share a reflectCommon template, which their own reflect calls first. The quoted
 * names are the keys of the authored content, so changing one cuts off the content that uses it.
 */
#include "engine/physics/register_physics.h"

#include <nlohmann/json.hpp>

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include "engine/content/field_codec.h"
#include "engine/content/registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine::content {

// A body type is authored as text: "Dynamic", "Kinematic" or "Static".
template <>
struct FieldCodec<BodyType> : PlainCopy {
    static const char* typeName() { return "body type"; }
    // The match is exact, case included: "Static" is read, while "static" or the number 2 fails.
    // `out` is written only on success, so a failed read leaves the value it had.
    static bool read(const nlohmann::json& j, BodyType& out, FieldContext& ctx) {
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            if (text == "Dynamic") {
                out = BodyType::Dynamic;
                return true;
            }
            if (text == "Kinematic") {
                out = BodyType::Kinematic;
                return true;
            }
            if (text == "Static") {
                out = BodyType::Static;
                return true;
            }
        }
        // Both a value that is not text and a text that matches none of the names end up here.
        return ctx.fail("expected \"Dynamic\", \"Kinematic\" or \"Static\", got " +
                        describeJson(j));
    }
};

}  // namespace engine::content

namespace engine {
namespace {

// Looks the name up first, so the first registration of a name stays and a later call leaves it
// alone.
template <class T>
void addOnce(content::ComponentRegistry& registry, const char* name) {
    if (registry.find(name) == nullptr) registry.add<T>(name);
}

}  // namespace

// Fields shared by the colliders; members of the base are named with the field type spelled
// out, as a base member pointer does not deduce against the derived class. Content is read
// before the collider starts, so writing the members directly needs no change note.
template <class T>
void Collider2D::reflectCommon(content::Fields<T>& f) {
    // The word `template` is needed because the type of `f` depends on T; without it the `<` would
    // be read as less-than.
    f.template field<Vec2>("offset", &T::offset_);
    f.template field<bool>("isTrigger", &T::isTrigger_);
    f.template field<float>("friction", &T::friction_);
    f.template field<float>("bounciness", &T::bounciness_);
    f.template field<float>("density", &T::density_);
}

// Works like the colliders' version: &T::anchor_ is a pointer to a member of the base, so the
// field type is given for it to convert.
template <class T>
void Joint2D::reflectCommon(content::Fields<T>& f) {
    f.template field<ObjectRef>("connectedBody", &T::connectedBody_);
    f.template field<Vec2>("anchor", &T::anchor_);
    f.template field<Vec2>("connectedAnchor", &T::connectedAnchor_);
    f.template field<bool>("autoConfigureConnectedAnchor", &T::autoConfigureConnectedAnchor_);
    f.template field<bool>("enableCollision", &T::enableCollision_);
}

// Writes the members without going through the setters, so applyFields does not run. The values
// reach the body when createBody reads them; writing them later would need applyFields.
void Rigidbody2D::reflect(content::Fields<Rigidbody2D>& f) {
    f.field("bodyType", &Rigidbody2D::bodyType_);
    f.field("mass", &Rigidbody2D::mass_);
    f.field("gravityScale", &Rigidbody2D::gravityScale_);
    f.field("linearDrag", &Rigidbody2D::linearDrag_);
    f.field("angularDrag", &Rigidbody2D::angularDrag_);
    f.field("freezePositionX", &Rigidbody2D::freezePositionX_);
    f.field("freezePositionY", &Rigidbody2D::freezePositionY_);
    f.field("freezeRotation", &Rigidbody2D::freezeRotation_);
    f.field("interpolate", &Rigidbody2D::interpolate_);
}

void BoxCollider2D::reflect(content::Fields<BoxCollider2D>& f) {
    reflectCommon(f);
    f.field("size", &BoxCollider2D::size_);
}

// The call to reflectCommon deduces T from `f`. The radius needs no spelled-out type, being named
// through its own class.
void CircleCollider2D::reflect(content::Fields<CircleCollider2D>& f) {
    reflectCommon(f);
    f.field("radius", &CircleCollider2D::radius_);
}

void HingeJoint2D::reflect(content::Fields<HingeJoint2D>& f) {
    reflectCommon(f);
    f.field("useLimits", &HingeJoint2D::useLimits_);
    f.field("lowerAngle", &HingeJoint2D::lowerAngle_);
    f.field("upperAngle", &HingeJoint2D::upperAngle_);
    f.field("useMotor", &HingeJoint2D::useMotor_);
    f.field("motorSpeed", &HingeJoint2D::motorSpeed_);
    f.field("maxMotorTorque", &HingeJoint2D::maxMotorTorque_);
}

void SpringJoint2D::reflect(content::Fields<SpringJoint2D>& f) {
    reflectCommon(f);
    f.field("distance", &SpringJoint2D::distance_);
    f.field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance_);
    f.field("frequency", &SpringJoint2D::frequency_);
    f.field("dampingRatio", &SpringJoint2D::dampingRatio_);
}

// Each name here is what content must use to ask for that component.
void registerPhysicsComponents(content::ComponentRegistry& registry) {
    addOnce<Rigidbody2D>(registry, "Rigidbody2D");
    addOnce<BoxCollider2D>(registry, "BoxCollider2D");
    addOnce<CircleCollider2D>(registry, "CircleCollider2D");
    addOnce<HingeJoint2D>(registry, "HingeJoint2D");
    addOnce<SpringJoint2D>(registry, "SpringJoint2D");
}

}  // namespace engine
