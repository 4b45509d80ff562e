#include "app/game_statics.h"

#include <memory>
#include <type_traits>

#include "elements/disappear_on_tap.h"
#include "elements/pipe.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/gm_elements_generator.h"
#include "train/move_train_by_touch.h"
#include "train/train_body.h"

namespace {

enum class InTrace { no, yes };

// Keeps the static's current value as the one to reset to. The table is built while the
// program starts, before any code runs, and every static in it is constant-initialised, so
// that is its value at program start.
template <class T>
GameStatic entry(const char* owner, const char* member, T& value, InTrace traced) {
    GameStatic s;
    s.owner = owner;
    s.member = member;
    auto initial = std::make_shared<const T>(value);
    s.reset = [&value, initial] { value = *initial; };
    if constexpr (std::is_arithmetic_v<T>) {
        if (traced == InTrace::yes) {
            s.traceValue = [&value] { return nlohmann::ordered_json(value); };
        }
    }
    return s;
}

std::vector<GameStatic> makeTable() {
    using enum InTrace;
    // The traced ones come first, in the order of the state line's keys (stored traces depend
    // on it): add new statics at the end.
    return {
        entry("GameManager", "isEnd", GameManager::isEnd, yes),
        entry("GameManager", "tapOnEngine", GameManager::tapOnEngine, yes),
        entry("GameManager", "tapOnPipe", GameManager::tapOnPipe, yes),
        entry("GameManager", "bg_clone_count", GameManager::bg_clone_count, yes),
        entry("GameManager", "cloneLimit", GameManager::cloneLimit, yes),
        entry("GameManager", "colCount", GameManager::colCount, yes),
        entry("DisappearOnTap", "tap_count", DisappearOnTap::tap_count, yes),
        entry("GameController", "isShowMenu", GameController::isShowMenu, yes),
        entry("TrainBody", "trainTapStatus", TrainBody::trainTapStatus, yes),
        entry("TrainBody", "tapObjectCount", TrainBody::tapObjectCount, yes),
        entry("Pipe", "pipeTapStatus", Pipe::pipeTapStatus, yes),
        entry("GameController", "tapSounds", GameController::tapSounds, no),
        entry("GameController", "mObject", GameController::mObject, no),
        entry("GameController", "hObject", GameController::hObject, no),
        entry("GameController", "pObject", GameController::pObject, no),
        entry("GameController", "mEffects", GameController::mEffects, no),
        entry("GM_Elements_Generator", "objectCount", GM_Elements_Generator::objectCount, no),
        entry("GM_Elements_Generator", "isNeed", GM_Elements_Generator::isNeed, no),
        entry("MoveTrainByTouch", "tapObjTouch", MoveTrainByTouch::tapObjTouch, no),
    };
}

// Builds the table during start-up even when nothing asks for it before a static changes.
[[maybe_unused]] const std::vector<GameStatic>& kBuiltAtStart = GameStatics::all();

}  // namespace

namespace GameStatics {

const std::vector<GameStatic>& all() {
    static const std::vector<GameStatic> table = makeTable();
    return table;
}

void resetAll() {
    for (const GameStatic& s : all()) s.reset();
}

void addTraced(nlohmann::ordered_json& state) {
    for (const GameStatic& s : all()) {
        if (s.traceValue) state[s.key()] = s.traceValue();
    }
}

}  // namespace GameStatics
