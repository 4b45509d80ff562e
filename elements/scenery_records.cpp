/*
 * Binds each record's template list to a named content field, so that authored data can fill it.
 */
#include "elements/scenery_records.h"

#include "engine/content/registry.h"

void MountainElements::reflect(engine::content::Fields<MountainElements>& f) {
    f.field("objects", &MountainElements::objects);
}

void Hangging_data::reflect(engine::content::Fields<Hangging_data>& f) {
    f.field("objs", &Hangging_data::objs);
}
