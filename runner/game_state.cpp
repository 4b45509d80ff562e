#include "runner/game_state.h"

#include "elements/disappear_on_tap.h"
#include "elements/pipe.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "train/train_body.h"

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
