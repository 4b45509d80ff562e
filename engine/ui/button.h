#pragma once
// A clickable UI element: a pointer pressed and released over it runs its authored calls, then
// the listeners code added.
#include <functional>
#include <vector>

#include "engine/call.h"
#include "engine/component.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

class Button : public Component {
  public:
    using Listener = std::function<void()>;

    bool interactable = true;
    // Editor-set: the operations a click calls, in order.
    std::vector<Call> onClick;

    static void reflect(content::Fields<Button>& f);

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // Runs the authored calls and every listener, as a click does.
    void click();

    // Held down by a pointer right now (the front-end draws it darker).
    bool pressed() const { return pressed_; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;
    void onDisable() override { pressed_ = false; }

  private:
    std::vector<Listener> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
