/*
 * Both pointer handlers ignore the event's details and run one call list each; reflect registers
 * those lists under their own member names.
 */
#include "engine/event_trigger.h"

#include "engine/content/call_codec.h"
#include "engine/content/registry.h"

namespace engine {

void EventTrigger::reflect(content::Fields<EventTrigger>& f) {
    f.field("onPress", &EventTrigger::onPress);
    f.field("onClick", &EventTrigger::onClick);
}

void EventTrigger::onPointerDown(const PointerEvent&) {
    invokeAll(onPress);
}

void EventTrigger::onPointerClick(const PointerEvent&) {
    invokeAll(onClick);
}

}  // namespace engine
