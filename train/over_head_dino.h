#pragma once
// A figure above the track that starts patrolling between two markers once the train's engine
// reaches its area, turning when it comes within `limit` of the marker it is heading for.
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}

class OverHeadDino : public engine::Component {
  public:
    static constexpr float kSpeed = 2.5f;

    // Editor-set.
    engine::ObjectRef leftObj;
    engine::ObjectRef rightObj;
    float limit = 5.f;

    static void reflect(engine::content::Fields<OverHeadDino>& f);

    void start() override;
    void update() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

    bool near() const { return isNear; }
    bool movingLeft() const { return moveLeft; }
    bool movingRight() const { return moveRight; }

  private:
    void measure();
    void check();
    void moveBy(float dx);

    float leftDis = 0.f;
    float rightDis = 0.f;
    bool moveLeft = false;
    bool moveRight = false;
    bool isNear = false;
};
