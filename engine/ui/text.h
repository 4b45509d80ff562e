#pragma once
// A text label drawn inside its rectangle.
#include <functional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_alignment.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

class Text : public Graphic {
  public:
    // Measures a label in canvas units. A front-end with fonts installs one; without it the
    // size is estimated from the font size and the number of characters.
    using Measurer = std::function<Vec2(const Text&)>;

    std::string text;
    int fontSize = 32;  // canvas units
    UiAlignment alignment = UiAlignment::MiddleCenter;

    Text() { color = {0.2f, 0.2f, 0.2f, 1.f}; }

    static void reflect(content::Fields<Text>& f);
    static void setMeasurer(Measurer measurer);

    Vec2 preferredSize() const override;
};

}  // namespace engine
