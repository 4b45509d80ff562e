#pragma once
// A clickable UI element: a pointer pressed and released over it calls its listeners.
#include <functional>
#include <vector>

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

    static void reflect(content::Fields<Button>& f);

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // Calls every listener, as a click does.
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
