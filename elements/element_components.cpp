/*
 * Ties each element class to a text name, so that content can refer to the component by that
 * string. Each string repeats the class name exactly, with its underscores and spelling, as in
 * UpperTurnnel or Hangging_Objects. Renaming a class does not change the string, and changing the
 * string cuts off content that still uses the old one.
 */
#include "elements/element_components.h"

#include "elements/animation_sound.h"
#include "elements/block.h"
#include "elements/bubble_bust.h"
#include "elements/bubble_pop.h"
#include "elements/bunch_of_objects.h"
#include "elements/destroy_object.h"
#include "elements/detect_collision.h"
#include "elements/disappear_on_tap.h"
#include "elements/drag_object.h"
#include "elements/fly_object.h"
#include "elements/hangging_objects.h"
#include "elements/house_smoke.h"
#include "elements/mountain.h"
#include "elements/on_tap_destroy.h"
#include "elements/on_tap_sound.h"
#include "elements/on_touch_play_animation.h"
#include "elements/pipe.h"
#include "elements/play_anime_near.h"
#include "elements/rope.h"
#include "elements/sky_fall.h"
#include "elements/spring_element.h"
#include "elements/tap_animation.h"
#include "elements/tap_sparkle.h"
#include "elements/tap_to_drop.h"
#include "elements/upper_turnnel.h"
#include "elements/weight.h"
#include "engine/content/registry.h"

void registerElementComponents(engine::content::ComponentRegistry& registry) {
    // Tap-to-burst and self-removal.
    registry.add<OnTapDestroy>("OnTapDestroy");
    // Removal here waits for the end of the frame and is counted, unlike BubblePop, which goes at
    // once.
    registry.add<DisappearOnTap>("DisappearOnTap");
    // Small reactions to taps, presses and the train's approach.
    registry.add<BubbleBust>("BubbleBust");
    registry.add<BubblePop>("BubblePop");
    registry.add<DestroyObject>("DestroyObject");
    registry.add<DetectCollision>("DetectCollision");
    registry.add<OnTouchPlayAnimation>("OnTouchPlayAnimation");
    registry.add<PlayAnime_near>("PlayAnime_near");
    registry.add<House_Smoke>("House_Smoke");
    registry.add<AnimationSound>("AnimationSound");
    registry.add<OnTapSound>("OnTapSound");
    registry.add<TapAnimation>("TapAnimation");
    // Approach-triggered scenery that releases showers of items.
    registry.add<Pipe>("Pipe");
    registry.add<UpperTurnnel>("UpperTurnnel");
    registry.add<Mountain>("Mountain");
    registry.add<Sky_Fall>("Sky_Fall");
    // Like Bunch_Of_Objects, this class also derives from scenery::Releases, which lets the burst
    // check look through it at the templates it places.
    registry.add<Hangging_Objects>("Hangging_Objects");
    registry.add<Bunch_Of_Objects>("Bunch_Of_Objects");
    // A sparkle where a tap finds nothing to answer it.
    registry.add<TapSparkle>("TapSparkle");
    // Physics toys.
    registry.add<Rope>("Rope");
    registry.add<Weight>("Weight");
    registry.add<Spring_Element>("Spring_Element");
    registry.add<TapToDrop>("TapToDrop");
    // Its load check also wants a Rigidbody2D and a collider on the same object.
    registry.add<DragObject>("DragObject");
    // FlyObject knows the train by the object name "body", while DestroyObject looks for the tag
    // "body", so the train needs both.
    registry.add<FlyObject>("FlyObject");
    registry.add<Block>("Block");
}
