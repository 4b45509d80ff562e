#pragma once
// Drives an object's animation states. The headless engine has no animation clips: it records
// the triggers and parameters it is given so that game code and tests can see them.
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

class Animator : public Component {
  public:
    static constexpr std::size_t kTriggerHistory = 64;

    // Name of the state the animator starts in (scene data; shown by a front-end).
    std::string defaultState;

    static void reflect(content::Fields<Animator>& f);

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // Set and not yet reset.
    bool isTriggerSet(std::string_view name) const;
    // The most recent triggers set, oldest first (at most kTriggerHistory of them).
    std::vector<std::string> lastTriggers() const;
    int triggerCount(std::string_view name) const;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    // Jumps to a state by name.
    void play(std::string_view state) { state_ = state; }
    const std::string& currentState() const { return state_.empty() ? defaultState : state_; }

  private:
    std::deque<std::string> history_;
    std::map<std::string, int, std::less<>> triggerCounts_;
    std::map<std::string, bool, std::less<>> setTriggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::string state_;
};

}  // namespace engine
