#pragma once
// Stand-in for the train drive: moves its object (the train's "body") forward at a steady speed,
// slower while GameManager::isEnd holds, and stops on reaching the end platform.
#include <string>

#include "engine/component.h"

class TrainStandIn : public engine::Component {
public:
    float speed = 5.f;
    float endSpeed = 3.f;
    std::string endPlatformName = "EndPlatform(Clone)";

    static void reflect(engine::content::Fields<TrainStandIn>& f);

    void update() override;

    float currentSpeed() const { return current_; }

private:
    float current_ = 0.f;
    bool arrived_ = false;
};
