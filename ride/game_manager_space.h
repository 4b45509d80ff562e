#pragma once
// The planet pool of space rides, on the scene object named "GameController": the pictures the
// segments' planets take in turn (shuffled when the ride starts) and the planet template.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
struct Sprite;
namespace content {
class Template;
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class GameManager_Space : public engine::Component {
  public:
    // The next position in planetImgs; kept for the whole run.
    static inline std::int32_t planetCount = 0;

    // Editor-set.
    std::vector<const engine::Sprite*> planetImgs;
    const engine::content::Template* planetObj = nullptr;

    static void reflect(engine::content::Fields<GameManager_Space>& f);
    // At least one picture, and a planet template with a picture and its motion on its root.
    std::string validateContent() const override;

    void start() override;

    // The picture at planetCount (brought back into range when a ride has fewer pictures than
    // the one before); nullptr without pictures.
    const engine::Sprite* currentPicture();
    // planetCount + 1, back to 0 past the last picture.
    void advancePicture();
};
