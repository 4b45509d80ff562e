#include "engine/animator.h"

#include "engine/content/registry.h"

namespace engine {
namespace {

template <class V>
V lookup(const std::map<std::string, V, std::less<>>& map, std::string_view name) {
    auto it = map.find(name);
    return it != map.end() ? it->second : V{};
}

template <class V>
void store(std::map<std::string, V, std::less<>>& map, std::string_view name, V value) {
    auto it = map.find(name);
    if (it != map.end()) {
        it->second = value;
    } else {
        map.emplace(std::string(name), value);
    }
}

}  // namespace

void Animator::reflect(content::Fields<Animator>& f) {
    f.field("defaultState", &Animator::defaultState);
}

void Animator::setTrigger(std::string_view name) {
    history_.emplace_back(name);
    if (history_.size() > kTriggerHistory) history_.pop_front();
    store(triggerCounts_, name, lookup(triggerCounts_, name) + 1);
    store(setTriggers_, name, true);
}

void Animator::resetTrigger(std::string_view name) {
    store(setTriggers_, name, false);
}

bool Animator::isTriggerSet(std::string_view name) const {
    return lookup(setTriggers_, name);
}

std::vector<std::string> Animator::lastTriggers() const {
    return {history_.begin(), history_.end()};
}

int Animator::triggerCount(std::string_view name) const {
    return lookup(triggerCounts_, name);
}

void Animator::setBool(std::string_view name, bool value) {
    store(bools_, name, value);
}
bool Animator::getBool(std::string_view name) const {
    return lookup(bools_, name);
}
void Animator::setInteger(std::string_view name, int value) {
    store(ints_, name, value);
}
int Animator::getInteger(std::string_view name) const {
    return lookup(ints_, name);
}
void Animator::setFloat(std::string_view name, float value) {
    store(floats_, name, value);
}
float Animator::getFloat(std::string_view name) const {
    return lookup(floats_, name);
}

}  // namespace engine
