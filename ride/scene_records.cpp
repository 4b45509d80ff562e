/*
 * Binds the plain ride records to the content layer: each reflect() pairs a field name with the
 * member it stands for. The name is a separate string, so renaming a member leaves the field name
 * unchanged, and a new member needs its own line.
 */
#include "ride/scene_records.h"

#include "engine/content/registry.h"

void ELementObj::reflect(engine::content::Fields<ELementObj>& f) {
    f.field("obj", &ELementObj::obj);
    f.field("y", &ELementObj::y);
}

void ELements::reflect(engine::content::Fields<ELements>& f) {
    f.field("obj", &ELements::obj);
    f.field("x", &ELements::x);
    f.field("y", &ELements::y);
}

void Objects::reflect(engine::content::Fields<Objects>& f) {
    f.field("obj", &Objects::obj);
    f.field("y", &Objects::y);
}

void BaseElements::reflect(engine::content::Fields<BaseElements>& f) {
    f.field("objects", &BaseElements::objects);
}

void ListElements::reflect(engine::content::Fields<ListElements>& f) {
    f.field("objects", &ListElements::objects);
    f.field("sp", &ListElements::sp);
}

void Pair::reflect(engine::content::Fields<Pair>& f) {
    f.field("one", &Pair::one);
    f.field("two", &Pair::two);
}
