#include "app/game_statics.h"

#include <memory>
#include <type_traits>

#include "app/animated_more_apps_handler.h"
#include "app/play_clock.h"
#include "elements/bunch_of_objects.h"
#include "elements/disappear_on_tap.h"
#include "elements/pipe.h"
#include "elements/upper_turnnel.h"
#include "ride/bg_planet.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/game_manager_space.h"
#include "ride/gm_elements_generator.h"
#include "ride/show_bg_elements.h"
#include "train/move_train_by_touch.h"
#include "train/plat_form.h"
#include "train/train_body.h"

namespace {

// Keeps the static's current value as the one to reset to. The table is built while the
// program starts, before any code runs, and every static in it is constant-initialised, so
// that is its value at program start.
template <class T>
GameStatic untraced(const char* owner, const char* member, T& value) {
    GameStatic s;
    s.owner = owner;
    s.member = member;
    auto initial = std::make_shared<const T>(value);
    s.reset = [&value, initial] { value = *initial; };
    return s;
}

// Also reported in the trace's state line.
template <class T>
GameStatic traced(const char* owner, const char* member, T& value) {
    static_assert(std::is_arithmetic_v<T>, "the state line reports numbers and flags");
    GameStatic s = untraced(owner, member, value);
    s.traceValue = [&value] { return nlohmann::ordered_json(value); };
    return s;
}

std::vector<GameStatic> makeTable() {
    // The traced ones come first, in the order of the state line's keys (stored traces depend
    // on it): add new statics at the end.
    return {
        traced("GameManager", "isEnd", GameManager::isEnd),
        traced("GameManager", "tapOnEngine", GameManager::tapOnEngine),
        traced("GameManager", "tapOnPipe", GameManager::tapOnPipe),
        traced("GameManager", "bg_clone_count", GameManager::bg_clone_count),
        traced("GameManager", "cloneLimit", GameManager::cloneLimit),
        traced("GameManager", "colCount", GameManager::colCount),
        traced("DisappearOnTap", "tap_count", DisappearOnTap::tap_count),
        traced("GameController", "isShowMenu", GameController::isShowMenu),
        traced("TrainBody", "trainTapStatus", TrainBody::trainTapStatus),
        traced("TrainBody", "tapObjectCount", TrainBody::tapObjectCount),
        traced("Pipe", "pipeTapStatus", Pipe::pipeTapStatus),
        untraced("GameController", "tapSounds", GameController::tapSounds),
        untraced("GameController", "mObject", GameController::mObject),
        untraced("GameController", "hObject", GameController::hObject),
        untraced("GameController", "pObject", GameController::pObject),
        untraced("GameController", "mEffects", GameController::mEffects),
        untraced("GM_Elements_Generator", "objectCount", GM_Elements_Generator::objectCount),
        untraced("GM_Elements_Generator", "isNeed", GM_Elements_Generator::isNeed),
        untraced("MoveTrainByTouch", "tapObjTouch", MoveTrainByTouch::tapObjTouch),
        untraced("PlatForm", "trainArrived", PlatForm::trainArrived),
        untraced("AnimatedMoreAppsHandler", "animMoreAppCheck",
                 AnimatedMoreAppsHandler::animMoreAppCheck),
        untraced("UpperTurnnel", "index", UpperTurnnel::index),
        untraced("Bunch_Of_Objects", "obj_index", Bunch_Of_Objects::obj_index),
        untraced("Show_Bg_Elements", "moonCount", Show_Bg_Elements::moonCount),
        untraced("Show_Bg_Elements", "earthCount", Show_Bg_Elements::earthCount),
        untraced("GameManager_Space", "planetCount", GameManager_Space::planetCount),
        untraced("Bg_Planet", "pre", Bg_Planet::pre),
        untraced("Bg_Planet", "ch", Bg_Planet::ch),
        untraced("PlayClock", "startedAt", PlayClock::startedAt),
        untraced("PlayClock", "asleep", PlayClock::asleep),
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
