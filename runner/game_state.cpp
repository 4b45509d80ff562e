/*
 * Copies the game's scattered static members into a JSON object for the trace, and puts them back
 * to their starting values. Statics live as long as the process, so without the reset a second run
 * would begin with, say, the first one's isEnd still true.
 */
#include "runner/game_state.h"

#include "elements/disappear_on_tap.h"
#include "elements/pipe.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/gm_elements_generator.h"
#include "train/move_train_by_touch.h"
#include "train/train_body.h"

// The JSON type keeps insertion order, so the order of these lines is the order of the keys in the
// output.
void addGameStatics(nlohmann::ordered_json& state) {
    state["GameManager.isEnd"] = GameManager::isEnd;
    state["GameManager.tapOnEngine"] = GameManager::tapOnEngine;
    state["GameManager.tapOnPipe"] = GameManager::tapOnPipe;
    state["GameManager.bg_clone_count"] = GameManager::bg_clone_count;
    state["GameManager.cloneLimit"] = GameManager::cloneLimit;
    state["GameManager.colCount"] = GameManager::colCount;
    state["DisappearOnTap.tap_count"] = DisappearOnTap::tap_count;
    state["GameController.isShowMenu"] = GameController::isShowMenu;
    state["TrainBody.trainTapStatus"] = TrainBody::trainTapStatus;
    state["TrainBody.tapObjectCount"] = TrainBody::tapObjectCount;
    state["Pipe.pipeTapStatus"] = Pipe::pipeTapStatus;
}

// Covers more than addGameStatics reports, such as the tap sounds and object counters. The clone
// limit goes back to 5, not to zero.
void resetGameStatics() {
    GameManager::isEnd = false;
    GameManager::tapOnEngine = false;
    GameManager::tapOnPipe = false;
    GameManager::bg_clone_count = 0;
    GameManager::cloneLimit = 5;
    GameManager::colCount = 0;
    GameController::isShowMenu = false;
    GameController::tapSounds.clear();
    GameController::mObject = 0;
    GameController::hObject = 0;
    GameController::pObject = 0;
    GameController::mEffects = 0;
    GM_Elements_Generator::objectCount = 0;
    GM_Elements_Generator::isNeed = false;
    MoveTrainByTouch::tapObjTouch = false;
    TrainBody::trainTapStatus = false;
    TrainBody::tapObjectCount = 0;
    DisappearOnTap::tap_count = 0;
    Pipe::pipeTapStatus = false;
}
