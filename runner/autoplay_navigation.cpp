#include "runner/autoplay_navigation.h"

#include <variant>
#include <vector>

#include "app/home_screen.h"
#include "engine/call.h"
#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace {

// The scene a button's calls open, or "" for one that opens none. "back" and "Home" open
// "Home"; "reply" and a ride's own name replay it.
std::string destination(const engine::Button& button) {
    for (const engine::Call& call : button.onClick) {
        if (call.operation == nullptr) continue;
        const auto* arg = std::get_if<std::string>(&call.argument);
        if (arg == nullptr) continue;
        if (call.operation->name == "LoadScene") {
            if (*arg == "back" || *arg == "Home") return "Home";
            if (*arg == "reply") return "TrainS2";
            return *arg;
        }
        if (call.operation->name == "ButtonName" && *arg == "Home") return "Home";
    }
    return {};
}

}  // namespace

std::optional<engine::Vec2> AutoplayNavigation::target(engine::Engine& e, bool ride) const {
    if (!ride) {
        if (HomeScreen* home = e.findComponent<HomeScreen>()) {
            if (auto* rect = home->gameObject().getComponent<engine::RectTransform>()) {
                return rect->screenRect().center();
            }
            return engine::Vec2{e.screenWidth() / 2.f, e.screenHeight() / 2.f};
        }
    }
    const engine::content::ContentLibrary* content = e.content();
    // Rides first by how often they were entered, then in build-list order; away from a ride
    // the selection screen comes before home, and a replay never.
    std::optional<engine::Vec2> best;
    int bestRank = 0;
    for (engine::GameObject* o : e.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* button = o->getComponent<engine::Button>();
        auto* rect = o->getComponent<engine::RectTransform>();
        if (button == nullptr || rect == nullptr || !button->interactable) continue;
        const std::string to = destination(*button);
        if (to.empty() || to == scene_) continue;
        int rank = 0;
        if (ride) {
            rank = to == "SelectionScreen" ? 0 : to == "Home" ? 1 : 2;
        } else {
            const auto seen = entered_.find(to);
            const int index = content != nullptr ? content->buildIndex(to) : 0;
            rank =
                (seen == entered_.end() ? 0 : seen->second) * 1000 + (to == "Home" ? 999 : index);
        }
        if (!best || rank < bestRank) {
            best = rect->screenRect().center();
            bestRank = rank;
        }
    }
    return best;
}

bool AutoplayNavigation::beforeFrame(engine::Engine& e, double now, bool rideEnded) {
    if (releaseAt_) {
        e.input().queue({engine::PointerPhase::Up, 0, *releaseAt_});
        releaseAt_.reset();
        return true;
    }
    const std::string& scene = e.scenes().activeSceneName();
    if (scene != scene_) {
        scene_ = scene;
        since_ = now;
        endedAt_.reset();
        ++entered_[scene_];
    }
    const bool ride = e.findWithTag("body") != nullptr;
    if (ride && !rideEnded) {
        // Driving. (A ride's first frame may still show the last ride's end: it starts over.)
        endedAt_.reset();
        return false;
    }
    if (ride && !endedAt_) endedAt_ = now;
    const double waitFrom = ride ? *endedAt_ : since_;
    const double wait = ride ? kAfterArrival : kLookSeconds;
    if (now < waitFrom + wait) return true;
    if (std::optional<engine::Vec2> at = target(e, ride)) {
        e.input().queue({engine::PointerPhase::Down, 0, *at});
        releaseAt_ = *at;
    }
    // Should the press not lead anywhere, the child looks again for as long and retries.
    since_ = now;
    endedAt_ = now;
    return true;
}
