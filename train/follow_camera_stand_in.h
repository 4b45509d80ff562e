#pragma once
// Stand-in camera follow: keeps the target at the left edge of the view, at a fixed height.
#include "engine/component.h"
#include "engine/object_ref.h"

class FollowCameraStandIn : public engine::Component {
public:
    engine::ObjectRef target;

    static void reflect(engine::content::Fields<FollowCameraStandIn>& f);

    void lateUpdate() override;
};
